#include "NameSetupPage.h"

#include "CurrentSetup.h"
#include "DataExchange.h"
#include "FileDialog.h"
#include "FileSystemName.h"
#include "MessageBox.h"
#include "NameBoxValidator.h"
#include "NewSetupChecks.h"
#include "PlatformFiles.h"
#include "ProgramNames.h"
#include "PropertySheet.h"
#include "WizardStaging.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr const char* kReservedName = "fdefault";
constexpr const char* kReservedNameMessage =
    "Cannot rename this setup as 'fdefault'.\nPlease enter a different name for this setup.";

QString FileName(const std::string& bytes) {
    return FromFileSystemName(bytes);
}

std::string FileBytes(const QString& name) {
    return ToFileSystemName(name);
}

// Counted in characters, not bytes: an accented letter is two bytes of a UTF-8 name.
std::string WithoutLastFourCharacters(const std::string& fileName) {
    std::u32string characters = FileName(fileName).toStdU32String();
    characters.resize(characters.size() > 4 ? characters.size() - 4 : 0);
    return FileBytes(QString::fromStdU32String(characters));
}

} // namespace

CMyPropertyPage3::CMyPropertyPage3() : CPropertyPage(QStringLiteral("Name Setup"), IDD_NAME_SETUP) {
    auto* prompt = new QLabel(
        QStringLiteral("Please key in a name for this new setup in the box below :"), this);
    prompt->setAlignment(Qt::AlignCenter);
    m_nameBox = new QLineEdit(this);
    m_nameBox->setAccessibleName(QStringLiteral("Setup name"));
    m_nameBox->setAlignment(Qt::AlignCenter);
    m_nameBox->setMaxLength(32767);
    m_nameBox->setValidator(new CNameBoxValidator(m_nameBox));
    m_nameBox->installEventFilter(this);
    prompt->setBuddy(m_nameBox);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(prompt);
    layout->addWidget(m_nameBox);
    layout->addStretch();

    connect(m_nameBox, &QLineEdit::textChanged, this, [this] {
        if (!m_loading)
            SetModified();
    });
}

// The suggested name is the current file name less its last four characters (the extension).
void CMyPropertyPage3::OnInitDialog() {
    if (CPxcconfigDoc* setup = GetCurrentSetup()) {
        const std::string& path = setup->GetPathName();
        const std::string file = FileNameOf(path);
        m_setupName = WithoutLastFourCharacters(file);
        m_setupFolder = path.substr(0, path.size() - file.size());
        // A setup without a file yet is named in the current folder, by its whole path, so
        // the report and the title bar show where it will be (on Windows, where its first
        // save asks).
        if (m_setupFolder.empty() && !kFirstSaveAsksWhere)
            m_setupFolder = ToFileSystemName(QDir::currentPath() + QLatin1Char('/'));
    }
    m_loading = true;
    UpdateData(false);
    m_loading = false;
}

bool CMyPropertyPage3::OnSetActive() {
    GetSheet()->SetWizardButtons(PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

bool CMyPropertyPage3::OnApply() {
    if (!UpdateData(true))
        return false;
    if (CPxcconfigDoc* setup = GetCurrentSetup()) {
        // Not a recent file until it is written.
        setup->SetPathName(m_setupFolder + m_setupName + kSetupExtension, false);
        setup->UpdateAllViews();
    }
    return true;
}

void CMyPropertyPage3::OnCancel() {
    g_wizardStaged = 0;
}

bool CMyPropertyPage3::OnWizardNext() {
    if (!UpdateData(true))
        return false;
    // A name that would give a hidden file, or none that can be saved, keeps the page.
    if (RefuseSetupName(m_setupName)) {
        QTimer::singleShot(0, this, [this] { FocusAndSelect(m_nameBox); });
        return false;
    }
    g_wizardStaged = 1;
    g_newSetupFolder = m_setupFolder;
    g_newSetupName = m_setupName;
    return true;
}

bool CMyPropertyPage3::DoDataExchange(bool save) {
    if (save)
        m_setupName = FileBytes(m_nameBox->text());
    else
        WriteFieldText(m_nameBox, FileName(m_setupName));
    return true;
}

bool CMyPropertyPage3::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_nameBox && event->type() == QEvent::FocusOut &&
        IsUserFocusReason(static_cast<QFocusEvent*>(event)->reason()))
        OnKillfocusSetupName();
    return CPropertyPage::eventFilter(watched, event);
}

// The focus goes back once the box has closed and the focus change that led here is over;
// until then a further loss of focus raises no second box.
void CMyPropertyPage3::OnKillfocusSetupName() {
    if (m_checkingName || !IsActivePage())
        return;
    UpdateData(true);
    if (m_setupName != kReservedName)
        return;
    m_checkingName = true;
    ShowMessageBox(kReservedNameMessage, BoxIcon::None, BoxButtons::Ok);
    QTimer::singleShot(0, this, [this] {
        FocusAndSelect(m_nameBox);
        m_checkingName = false;
    });
}
