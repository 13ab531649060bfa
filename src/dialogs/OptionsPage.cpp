/*
 * Shows the three options of the current setup and writes them back. OnInitDialog copies them from
 * the setup into the members, and DoDataExchange moves them between members and controls in the
 * direction its argument gives. OnApply passes the members on to the setup, so an edit counts only
 * after a saving exchange has read it. The check box is read as soon as it is clicked, because it
 * decides whether the duration box is enabled.
 */
#include "OptionsPage.h"

#include "CurrentSetup.h"
#include "MessageBox.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

constexpr const char* kNoOptionsMessage =
    "Detected invalid or incompatible Silence Detection Timeout and Maximum Paging Duration "
    "configuration for this setup.\nTo ensure hardware compatability, please check your Zone "
    "Controller firmware version (from under the System Info menu).\n\nNOTE: These Zone Setup "
    "Options are only available with Zone Controller firmware versions 2.xx or later.";

constexpr IntRange kTimeoutRange{kMinSilenceTimeout, kMaxSilenceTimeout};
constexpr IntRange kDurationRange{kMinPagingDuration, kMaxPagingDuration};

// The unit is in the text beside the box; a screen reader hears it as the box's description.
QLineEdit* MakeNumberBox(const QString& name, const QString& unit, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setAccessibleName(name);
    box->setAccessibleDescription(unit);
    box->setAlignment(Qt::AlignCenter);
    // The pattern admits digits and an empty box but no sign or letter. It knows nothing of the
    // ranges, which are checked when the page is read. The box is the validator's parent and
    // deletes it.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return box;
}

} // namespace

CMyPropertyPage5::CMyPropertyPage5() : CPropertyPage(QStringLiteral("Options"), IDD_OPTIONS) {
    auto* timeoutText =
        new QLabel(QStringLiteral("Silence Detection Timeout (in seconds): "), this);
    m_timeoutBox = MakeNumberBox(QStringLiteral("Silence Detection Timeout"),
                                 QStringLiteral("in seconds"), this);
    timeoutText->setBuddy(m_timeoutBox);
    m_maxPagingCheck = new QCheckBox(QStringLiteral("Maximum Paging Duration (in minutes):"), this);
    m_maxPagingCheck->setAccessibleName(QStringLiteral("Maximum Paging Duration in force"));
    m_durationBox = MakeNumberBox(QStringLiteral("Maximum Paging Duration"),
                                  QStringLiteral("in minutes"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(timeoutText, 0, 0);
    grid->addWidget(m_timeoutBox, 0, 1);
    grid->addWidget(m_maxPagingCheck, 1, 0);
    grid->addWidget(m_durationBox, 1, 1);
    grid->setRowStretch(2, 1);

    // textChanged also fires when the program sets the text, so m_loading keeps the first fill
    // from marking the page modified.
    for (QLineEdit* box : {m_timeoutBox, m_durationBox}) {
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (!m_loading)
                SetModified();
        });
    }
    // clicked comes only from the user; the setChecked in DoDataExchange does not start the
    // handler again.
    connect(m_maxPagingCheck, &QCheckBox::clicked, this, &CMyPropertyPage5::OnMaxPagingClicked);
}

// A setup that holds none of the options (all three 0) comes from older firmware.
void CMyPropertyPage5::OnInitDialog() {
    m_silenceTimeout = GetSilenceTimeout();
    m_maxPagingEnabled = GetMaxPagingEnabled();
    m_maxPagingDuration = GetMaxPagingDuration();
    if (m_silenceTimeout == 0 && m_maxPagingEnabled == 0 && m_maxPagingDuration == 0)
        ShowMessageBox(kNoOptionsMessage, BoxIcon::Exclamation, BoxButtons::Ok);
    m_durationBox->setEnabled(m_maxPagingEnabled != 0);
    m_loading = true;
    UpdateData(false);
    m_loading = false;
}

// The form shows none of the options: refreshing it would replace what was typed into it
// since the last save.
bool CMyPropertyPage5::OnApply() {
    // Without a current setup nothing is stored, and the page still reports success.
    if (CPxcconfigDoc* setup = GetCurrentSetup()) {
        setup->SetSilenceTimeout(m_silenceTimeout);
        setup->SetMaxPagingEnabled(m_maxPagingEnabled);
        setup->SetMaxPagingDuration(m_maxPagingDuration);
    }
    return true;
}

bool CMyPropertyPage5::DoDataExchange(bool save) {
    if (!save) {
        m_maxPagingCheck->setChecked(m_maxPagingEnabled != 0);
        WriteFieldText(m_timeoutBox, QString::number(m_silenceTimeout));
        WriteFieldText(m_durationBox, QString::number(m_maxPagingDuration));
        return true;
    }
    // The check box is read before the numbers, so m_maxPagingEnabled is up to date even when a
    // number is refused. The && stops at a refused timeout, leaving the duration unread.
    m_maxPagingEnabled = m_maxPagingCheck->isChecked() ? 1 : 0;
    return ExchangeNumber(m_timeoutBox, m_silenceTimeout, kTimeoutRange) &&
           ExchangeNumber(m_durationBox, m_maxPagingDuration, kDurationRange);
}

// Reading the page reports an out-of-range number at once; the duration box follows the
// check box even then.
void CMyPropertyPage5::OnMaxPagingClicked() {
    // The result is ignored on purpose: the enabled state needs only the check box, which has been
    // read by then.
    UpdateData(true);
    m_durationBox->setEnabled(m_maxPagingEnabled != 0);
    SetModified();
    UpdateData(false);
}
