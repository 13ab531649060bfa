/*
 * Shows one check box for each zone and carries the ticks between the boxes, m_zoneChecks and
 * either the current setup or the wizard's staged values. UpdateData moves ticks between boxes and
 * m_zoneChecks through DoDataExchange, and LoadBoxes fills m_zoneChecks from the source that
 * g_wizardStaged selects. Going back stages the ticks in g_newBgMusic; finishing writes the staged
 * choices and the ticks to the current setup and ends the staging.
 */
#include "CommPropertyPage.h"

#include "CurrentSetup.h"
#include "NewSetup.h"
#include "NewSetupChecks.h"
#include "ProgramNames.h"
#include "PropertySheet.h"
#include "WizardStaging.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kBoxesPerRow = 10;

} // namespace

CCommPropertyPage::CCommPropertyPage()
    : CPropertyPage(QStringLiteral("Background Music Setup"), IDD_BACKGROUND_MUSIC),
      m_zoneChecks(kZoneCount, 0) {
    auto* heading =
        new QLabel(QStringLiteral("A check mark selects a zone to receive background music"), this);
    heading->setAlignment(Qt::AlignCenter);

    auto* grid = new QGridLayout;
    for (int zone = 1; zone <= kZoneCount; ++zone) {
        auto* box = new QCheckBox(QStringLiteral("%1").arg(zone, 2, 10, QLatin1Char('0')), this);
        box->setAccessibleName(QStringLiteral("Zone %1 background music").arg(zone));
        // Ten boxes to a row: zone 1 is at row 0, column 0, and zone 68 at row 6, column 7.
        grid->addWidget(box, (zone - 1) / kBoxesPerRow, (zone - 1) % kBoxesPerRow);
        // Qt sends clicked for the user's clicks but not for setChecked, so filling the boxes from
        // code does not mark the page as modified.
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
        m_zoneBoxes.push_back(box);
    }
    auto* clearAll = new QPushButton(QStringLiteral("Clear All"), this);
    clearAll->setAccessibleName(QStringLiteral("Clear All"));
    // Without this, Enter in a dialog could press the button and change the whole selection.
    clearAll->setAutoDefault(false);
    auto* setAll = new QPushButton(QStringLiteral("Set All"), this);
    setAll->setAccessibleName(QStringLiteral("Set All"));
    setAll->setAutoDefault(false);
    const int lastRow = (kZoneCount - 1) / kBoxesPerRow;
    // The last row of boxes ends at column 7, which leaves columns 8 and 9 free for Clear All; Set
    // All goes below it, beside the footnote.
    grid->addWidget(clearAll, lastRow, kBoxesPerRow - 2, 1, 2);
    grid->addWidget(setAll, lastRow + 1, kBoxesPerRow - 2, 1, 2);

    auto* footnote = new QLabel(QStringLiteral("The number of active zones is determined by the "
                                               "number of splitters and the audio class of wiring"),
                                this);
    footnote->setWordWrap(true);
    grid->addWidget(footnote, lastRow + 1, 0, 1, kBoxesPerRow - 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addStretch();

    connect(clearAll, &QPushButton::clicked, this, [this] { SetAll(0); });
    connect(setAll, &QPushButton::clicked, this, [this] { SetAll(1); });
}

// A new setup made by the wizard starts with every zone selected.
void CCommPropertyPage::OnInitDialog() {
    // Must come before LoadBoxes, which copies these flags when the wizard has staged its choices.
    g_newBgMusic.fill(1);
    LoadBoxes(false);
}

bool CCommPropertyPage::OnSetActive() {
    if (GetSheet()->IsWizardMode())
        GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    LoadBoxes(true);
    return CPropertyPage::OnSetActive();
}

bool CCommPropertyPage::OnApply() {
    // Stores m_zoneChecks as they stand, so the boxes must have been read into them before.
    // Without a current setup nothing is stored and the page still accepts.
    if (CPxcconfigDoc* setup = GetCurrentSetup()) {
        for (int zone = 0; zone < kZoneCount; ++zone)
            setup->SetBgMusicZone(zone, m_zoneChecks[static_cast<std::size_t>(zone)]);
    }
    return true;
}

void CCommPropertyPage::OnCancel() {
    // With the staging ended, the next LoadBoxes shows the current setup's flags again.
    g_wizardStaged = 0;
}

// Going back keeps the choices; the next activation disables the boxes again for the class
// and splitters then staged.
bool CCommPropertyPage::OnWizardBack() {
    // Reads the boxes first, so that the copy below stages what the user sees now.
    UpdateData(true);
    g_wizardStaged = 1;
    std::copy(m_zoneChecks.begin(), m_zoneChecks.end(), g_newBgMusic.begin());
    // LoadBoxes only ever disables, so a zone that becomes active after a change to more splitters
    // would otherwise stay greyed out.
    for (QCheckBox* box : m_zoneBoxes)
        box->setEnabled(true);
    return true;
}

bool CCommPropertyPage::OnWizardFinish() {
    UpdateData(true);
    // Another setup's file under the new name is replaced only when the user says so;
    // otherwise the choices are kept and the name is asked for again.
    if (!MayTakeSetupPath(g_newSetupFolder + g_newSetupName + kSetupExtension)) {
        // Called for its staging: it saves the ticks and keeps g_wizardStaged at 1, so they are
        // still there when the user comes back from the first page.
        OnWizardBack();
        GetSheet()->SetActivePage(0);
        return false;
    }
    // Ends the staging only after the path question is settled; the name, class, splitter and
    // paging values themselves remain readable for the choices built below.
    g_wizardStaged = 0;
    if (CPxcconfigDoc* setup = GetCurrentSetup()) {
        NewSetupChoices choices{g_newSetupFolder,
                                g_newSetupName,
                                {g_newAudioClass, g_newSplitterCount, g_newZonePaging}};
        std::copy(m_zoneChecks.begin(), m_zoneChecks.end(), choices.bgMusic.begin());
        FinishNewSetup(*setup, choices);
        // Comes after FinishNewSetup, because the zone codes have to be judged against the new
        // audio class and splitter count.
        ResetCodesNoLongerFit(*setup);
    }
    return true;
}

bool CCommPropertyPage::DoDataExchange(bool save) {
    // Disabled boxes take part as well, so their ticks are kept and stored. Both vectors hold
    // kZoneCount elements in zone order.
    for (std::size_t i = 0; i < m_zoneBoxes.size(); ++i) {
        if (save)
            m_zoneChecks[i] = m_zoneBoxes[i]->isChecked() ? 1 : 0;
        else
            m_zoneBoxes[i]->setChecked(m_zoneChecks[i] != 0);
    }
    return true;
}

// The staged choices while the wizard holds them, otherwise the current setup's flags; then
// the boxes of the zones above the active count are disabled. Nothing is enabled here.
void CCommPropertyPage::LoadBoxes(bool readBoxesFirst) {
    // Stays 0 when there is neither a staged nor a current setup, which disables every box.
    int activeZones = 0;
    if (g_wizardStaged == 1) {
        if (readBoxesFirst)
            UpdateData(true);
        activeZones = ActiveZoneCount(g_newSplitterCount, g_newAudioClass);
        std::copy(g_newBgMusic.begin(), g_newBgMusic.end(), m_zoneChecks.begin());
    } else {
        const CPxcconfigDoc* setup = GetCurrentSetup();
        if (setup)
            activeZones = ActiveZoneCount(setup->GetSplitterCount(), setup->GetAudioClass());
        for (int zone = 0; zone < kZoneCount; ++zone)
            m_zoneChecks[static_cast<std::size_t>(zone)] = setup ? setup->GetBgMusicZone(zone) : 0;
    }
    UpdateData(false);
    // The index counts from 0, so with 10 active zones the first box disabled is that of zone 11.
    for (int zone = activeZones; zone < kZoneCount; ++zone)
        m_zoneBoxes[static_cast<std::size_t>(zone)]->setEnabled(false);
}

void CCommPropertyPage::SetAll(std::int32_t value) {
    // Covers the disabled zones too. The boxes are set from code, which sends no clicked signal,
    // so the page is marked as modified here.
    std::fill(m_zoneChecks.begin(), m_zoneChecks.end(), value);
    UpdateData(false);
    SetModified();
}
