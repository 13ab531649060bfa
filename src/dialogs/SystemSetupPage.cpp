/*
 * Offers the wizard's three system choices and hands them on in one of two ways. OnWizardNext puts
 * them into the shared staging variables for the later pages, while OnApply writes them straight
 * into the current setup. Both call UpdateData first, since Choices takes the splitter count from
 * m_splitters, not from the box, but reads the two lists directly. A refused count stops either
 * path before anything is changed.
 */
#include "SystemSetupPage.h"

#include "CurrentSetup.h"
#include "Installation.h"
#include "NewSetup.h"
#include "PagingQuestion.h"
#include "PropertySheet.h"
#include "UpDownArrows.h"
#include "WizardStaging.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace {

QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr const char* kClassPrompt = "What audio class of wiring will this installation require?";
constexpr const char* kSplitterPrompt = "Please enter the number of splitters in this system :";
constexpr const char* kPagingPrompt = "Please choose from the following Zone Paging selections:";

QLabel* MakePrompt(const char* text, QWidget* buddy, QWidget* parent) {
    auto* prompt = new QLabel(QString::fromLatin1(text), parent);
    prompt->setBuddy(buddy);
    return prompt;
}

} // namespace

CMyPropertyPage4::CMyPropertyPage4()
    : CPropertyPage(QStringLiteral("System Setup"), IDD_SYSTEM_SETUP) {
    // Each control is named by the prompt above it, and the keyboard follows them top to bottom.
    m_splitterBox = new QLineEdit(this);
    m_splitterBox->setAccessibleName(QString::fromLatin1(kSplitterPrompt));
    m_splitterBox->setAlignment(Qt::AlignCenter);
    // Wide enough for five digits, with 16 pixels more for the frame and margins.
    m_splitterBox->setFixedWidth(
        m_splitterBox->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    m_splitterBox->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    m_splitterArrows =
        new CUpDownArrows(m_splitterBox, QStringLiteral("Number of splitters arrows"), this);
    // Multiplying before dividing matters in integers: a box 24 high gives arrows 16 wide, whereas
    // 2 / 3 alone would be 0.
    m_splitterArrows->setFixedSize(m_splitterBox->sizeHint().height() * 2 / 3,
                                   m_splitterBox->sizeHint().height());
    m_classList = new QComboBox(this);
    m_classList->setAccessibleName(QString::fromLatin1(kClassPrompt));
    m_pagingList = new QComboBox(this);
    m_pagingList->setAccessibleName(QString::fromLatin1(kPagingPrompt));
    // The splitter box is created before the class list, so the default tab order, which follows
    // creation, would visit it first.
    setTabOrder(m_classList, m_splitterBox);
    setTabOrder(m_splitterBox, m_pagingList);

    auto* number = new QHBoxLayout;
    number->setSpacing(0);
    number->addWidget(m_splitterBox);
    number->addWidget(m_splitterArrows);
    number->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakePrompt(kClassPrompt, m_classList, this));
    layout->addWidget(m_classList, 0, Qt::AlignLeft);
    layout->addSpacing(8);
    layout->addWidget(MakePrompt(kSplitterPrompt, m_splitterBox, this));
    layout->addLayout(number);
    layout->addSpacing(8);
    layout->addWidget(MakePrompt(kPagingPrompt, m_pagingList, this));
    layout->addWidget(m_pagingList, 0, Qt::AlignLeft);
    layout->addStretch();

    connect(m_splitterBox, &QLineEdit::textChanged, this, [this] {
        if (!m_loading)
            SetModified();
    });
    // activated reports the user's choices only, but also when the row already shown is picked
    // again; the handler has to sort that case out.
    connect(m_pagingList, &QComboBox::activated, this, &CMyPropertyPage4::OnSelchangeZonePaging);
}

void CMyPropertyPage4::OnInitDialog() {
    m_loading = true;
    // The row number serves as the code, here and in Choices, so the items must be added in code
    // order: CLASS_A is row 0 and CLASS_B row 1.
    for (unsigned code : {CLASS_A, CLASS_B})
        m_classList->addItem(Latin1(ClassModeName(code)));
    const SystemChoices start;
    m_classList->setCurrentIndex(start.audioClass);
    for (unsigned code : {PAGING_ENABLED, PAGING_DISABLED})
        m_pagingList->addItem(Latin1(PagingModeName(code)));
    m_pagingList->setCurrentIndex(start.zonePaging);
    m_pagingShown = start.zonePaging;
    m_splitterArrows->SetRange(0, kMaxSplitters);
    m_splitters = static_cast<unsigned>(start.splitters);
    UpdateData(false);
    m_loading = false;
}

bool CMyPropertyPage4::OnSetActive() {
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

bool CMyPropertyPage4::OnApply() {
    if (!UpdateData(true))
        return false;
    if (CPxcconfigDoc* setup = GetCurrentSetup()) {
        // The choices go in first, so that ResetCodesNoLongerFit works on the setup as it is after
        // the change.
        ApplySystemChoices(*setup, Choices());
        ResetCodesNoLongerFit(*setup);
    }
    return true;
}

void CMyPropertyPage4::OnCancel() {
    // Only the flag is cleared; the other staged values stay until the next run overwrites them.
    g_wizardStaged = 0;
}

bool CMyPropertyPage4::OnWizardNext() {
    if (!UpdateData(true))
        return false;
    // Reached only with an accepted count. Leaving the page as it starts stages 1 for CLASS_B, 1
    // splitter and 0 for ENABLED.
    g_wizardStaged = 1;
    const SystemChoices choices = Choices();
    g_newSplitterCount = choices.splitters;
    g_newAudioClass = choices.audioClass;
    g_newZonePaging = choices.zonePaging;
    return true;
}

SystemChoices CMyPropertyPage4::Choices() const {
    return {m_classList->currentIndex(), static_cast<int>(m_splitters),
            m_pagingList->currentIndex()};
}

bool CMyPropertyPage4::DoDataExchange(bool save) {
    if (save)
        return ExchangeNumber(m_splitterBox, m_splitters, IntRange{kMinSplitters, kMaxSplitters});
    WriteFieldText(m_splitterBox, QString::number(m_splitters));
    return true;
}

// Only a change to DISABLED asks; No puts ENABLED back.
void CMyPropertyPage4::OnSelchangeZonePaging(int index) {
    // The list already shows the new row, so the one before it is known only from m_pagingShown.
    // Going from ENABLED (0) to DISABLED (1) asks; picking DISABLED again finds previous equal to
    // index and returns.
    const int previous = m_pagingShown;
    m_pagingShown = index;
    if (index == previous || index != PAGING_DISABLED)
        return;
    if (!ConfirmZonePagingDisabled()) {
        const QSignalBlocker block(m_pagingList);
        m_pagingList->setCurrentIndex(PAGING_ENABLED);
        // Were this left at DISABLED, the next choice of DISABLED would look like no change and
        // pass without the question.
        m_pagingShown = PAGING_ENABLED;
    }
}
