/*
 * Lets the user name the attached controller. OnSysteminfoName takes the identity from a callback,
 * checks that it is identified and that the names file loads, then opens a dialog without
 * blocking. Accepting the dialog runs Apply, which stores the trimmed name, logs it, passes a line
 * to the output callback and emits nameChanged. A failure at any of these checks or in storing
 * ends in a message box, with no signal sent.
 */
#include "ControllerNaming.h"

#include "ControllerCommands.h"
#include "ControllerNames.h"
#include "Latin1Validator.h"
#include "LogFile.h"
#include "MessageBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CControllerNameDialog::CControllerNameDialog(const ControllerIdentity& identity,
                                             const std::string& name, QWidget* parent)
    : QDialog(parent), m_field(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Name This Controller"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(
        QStringLiteral("&Name of the Zone Controller %1 (empty: no name):")
            .arg(QString::fromStdString(identity.Summary() + ", " + identity.Fingerprint())),
        this);
    label->setWordWrap(true);
    // The buddy makes the label's Alt+N mnemonic move the focus to the field.
    label->setBuddy(m_field);
    m_field->setAccessibleName(QStringLiteral("Name of the Zone Controller"));
    m_field->setValidator(new CLatin1Validator(m_field));
    // Set before the text, so the limit applies to the saved name as well as to typing.
    m_field->setMaxLength(static_cast<int>(kMostControllerNameLength));
    m_field->setText(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    // Selected, so typing replaces the old name and one Delete empties the field, which clears the
    // name.
    m_field->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(m_field);
    layout->addWidget(buttons);
}

QString CControllerNameDialog::Typed() const {
    return m_field->text();
}

CControllerNaming::CControllerNaming(Identity identity, std::function<void(const std::string&)> say,
                                     QWidget* window)
    : QObject(window), m_identity(std::move(identity)), m_say(std::move(say)), m_window(window) {}

std::string CControllerNaming::NameOf(const ControllerIdentity& identity) const {
    return SavedControllerName(CControllerCommands::DataFolder(), identity);
}

void CControllerNaming::OnSysteminfoName() {
    TRACE_ENTRY("OnSysteminfoName");
    // One dialog at a time: the command does nothing while one is visible. A closed dialog still
    // waiting for deletion does not count.
    if (OpenDialog())
        return;
    // Taken once and captured by value below, so the name goes to the controller the dialog's
    // label shows, even if another is attached before OK.
    const ControllerIdentity identity = m_identity();
    if (!identity.IsIdentified()) {
        ShowMessageBox("The Zone Controller has not said who it is: it can be named once it has "
                       "answered Firmware Versions, Splitter Status and Splitter Serial Numbers "
                       "with at least one serial number (System Info > Identify on Connect).",
                       BoxIcon::Exclamation);
        return;
    }
    CControllerNames names(CControllerCommands::DataFolder());
    // Tried before the dialog opens, so the user hears of an unusable file before typing a name.
    if (std::string reason; !names.Load(reason)) {
        ShowMessageBox("The controllers' names in " + names.Path() + " are not used: " + reason +
                           ".\nMove the file away to name controllers again.",
                       BoxIcon::Stop);
        return;
    }
    auto* dialog = new CControllerNameDialog(identity, names.NameOf(identity), m_window);
    // The deletion is deferred to the event loop, so the dialog still exists when accepted is
    // emitted and Typed() reads its field. The QPointer m_dialog becomes null by itself
    // afterwards.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, identity] { Apply(identity, dialog->Typed()); });
    dialog->open();
}

void CControllerNaming::Apply(const ControllerIdentity& identity, const QString& typed) {
    // The validator lets through only what 8 bits hold.
    const QByteArray bytes = typed.toLatin1();
    const std::string name = TrimmedControllerName(bytes.toStdString());
    CControllerNames names(CControllerCommands::DataFolder());
    std::string reason;
    if (!names.SetName(identity, name, reason)) {
        ShowMessageBox("The Zone Controller " + identity.Fingerprint() +
                           " could not be named: " + reason + ".",
                       BoxIcon::Stop);
        return;
    }
    const std::string line =
        name.empty() ? "The Zone Controller " + identity.Fingerprint() + " has no name now."
                     : "The Zone Controller " + identity.Fingerprint() + " is named " + name + ".";
    g_logFile.WriteText(ControllerNameLogText(name, identity));
    m_say(line);
    // Reached only after SetName has succeeded, so a listener can call NameOf at once to read the
    // stored name.
    emit nameChanged();
}
