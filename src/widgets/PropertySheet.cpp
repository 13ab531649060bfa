// Qt stand-in for the framework's property sheet (CPropertySheet), plain and in wizard mode.
#include "PropertySheet.h"

#include "PropertyPage.h"
#include "SheetHelp.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The accessible name is given apart from the text, so "< &Back" is announced as "Back" without
// the arrow and the mnemonic mark. Auto-default is off because QDialog would otherwise let a
// focused button take over Enter from the one chosen with setDefault.
QPushButton* MakeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(name);
    button->setAutoDefault(false);
    return button;
}

// Tests isHidden, not isVisible: a button that was not hidden itself still counts before the sheet
// is on screen, so the Click functions work then too.
void Press(QPushButton* button) {
    if (!button->isHidden() && button->isEnabled())
        button->click();
}

} // namespace

// Builds the controls of both modes at once. The plain sheet is the starting state, and
// SetWizardMode switches by showing and hiding, so no button pointer is null in either mode.
CPropertySheet::CPropertySheet(QWidget* parent, const QString& caption) : QDialog(parent) {
    setWindowTitle(caption);
    setAccessibleName(caption);

    m_tabs = new QTabBar(this);
    m_tabs->setAccessibleName(QStringLiteral("Pages"));
    m_tabs->setExpanding(false);
    m_pageTitle = new QLabel(this);
    QFont titleFont = m_pageTitle->font();
    titleFont.setBold(true);
    m_pageTitle->setFont(titleFont);
    m_pageTitle->hide();
    m_stack = new QStackedWidget(this);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    m_back = MakeButton(tr("< &Back"), QStringLiteral("Back"), this);
    m_next = MakeButton(tr("&Next >"), QStringLiteral("Next"), this);
    m_finish = MakeButton(tr("Finish"), QStringLiteral("Finish"), this);
    m_ok = MakeButton(tr("OK"), QStringLiteral("OK"), this);
    m_cancel = MakeButton(tr("Cancel"), QStringLiteral("Cancel"), this);
    m_apply = MakeButton(tr("&Apply"), QStringLiteral("Apply"), this);
    // Nothing is modified yet; UpdateApplyButton enables it once a page reports a change.
    m_apply->setEnabled(false);
    m_ok->setDefault(true);
    for (QPushButton* button : {m_back, m_next, m_finish})
        button->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_back, m_next, m_finish, m_ok, m_cancel, m_apply})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 0, Qt::AlignLeft);
    layout->addWidget(m_pageTitle);
    layout->addWidget(m_stack, 1);
    layout->addWidget(rule);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &CPropertySheet::OnOk);
    connect(m_cancel, &QPushButton::clicked, this, &CPropertySheet::reject);
    connect(m_apply, &QPushButton::clicked, this, &CPropertySheet::OnApplyNow);
    connect(m_next, &QPushButton::clicked, this, &CPropertySheet::OnNext);
    connect(m_back, &QPushButton::clicked, this, &CPropertySheet::OnBack);
    connect(m_finish, &QPushButton::clicked, this, &CPropertySheet::OnFinish);
    auto* help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    connect(help, &QAction::triggered, this, &CPropertySheet::OnHelp);
    addAction(help);
    // The tab bar has already moved when this runs. If the active page refuses to be left, the bar
    // is put back to m_active, with its signals blocked so that the correction is not taken for
    // another page change.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index != m_active && !SetActivePage(index)) {
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(m_active);
        }
    });
}

// Pages that outlive the sheet are handed back to their owners instead of being deleted with
// the sheet's children.
CPropertySheet::~CPropertySheet() {
    // This must happen in the destructor's body: the QWidget base deletes whatever children remain
    // afterwards.
    for (CPropertyPage* page : m_pages) {
        page->m_sheet = nullptr;
        page->setParent(nullptr);
    }
}

// A page gets the same index in m_pages and in the tab bar, and the rest of the class relies on
// that. OnInitDialog is not called here but at the page's first activation.
void CPropertySheet::AddPage(CPropertyPage* page) {
    page->m_sheet = this;
    m_pages.push_back(page);
    m_stack->addWidget(page);
    // The first tab added becomes current at once; without the block its signal would activate the
    // page before Start has run.
    const QSignalBlocker block(m_tabs);
    m_tabs->addTab(page->Title());
    // A sheet without a caption of its own shows the platform's name for the program in its
    // title bar; a screen reader would announce it as a window without a name.
    if (accessibleName().isEmpty())
        setAccessibleName(page->Title());
}

void CPropertySheet::SetWizardMode() {
    m_wizard = true;
    m_tabs->hide();
    m_pageTitle->show();
    for (QPushButton* button : {m_ok, m_apply})
        button->hide();
    m_ok->setDefault(false);
    m_back->show();
    // Replays flags that were set before wizard mode, which SetWizardButtons had stored without
    // showing. m_wizard must already be true, or the call would return early.
    SetWizardButtons(m_wizardButtons);
}

// Back and Finish (1 + 4 = 5) enables Back, hides Next and makes Finish the default button. Back
// and Next (1 + 2 = 3) hides Finish and gives Enter to Next. With 0, Next stays visible but
// disabled.
void CPropertySheet::SetWizardButtons(unsigned flags) {
    m_wizardButtons = flags;
    if (!m_wizard)
        return;
    const bool finish = (flags & PSWIZB_FINISH) != 0;
    m_back->setEnabled((flags & PSWIZB_BACK) != 0);
    m_next->setVisible(!finish);
    m_next->setEnabled((flags & PSWIZB_NEXT) != 0);
    m_finish->setVisible(finish);
    m_next->setDefault(!finish);
    m_finish->setDefault(finish);
}

int CPropertySheet::DoModal() {
    Start();
    return exec();
}

void CPropertySheet::Open() {
    Start();
    show();
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    // The index -1, meaning no active page, ends here too, so GetActivePage gives nullptr before
    // the start and after closing.
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<std::size_t>(index)];
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(m_active);
}

// Also gives false for the page that is already active, without calling its hooks. With no active
// page there is nobody to ask, and the new one is activated directly.
bool CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount() || index == m_active)
        return false;
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
        return false;
    Activate(index);
    return true;
}

void CPropertySheet::ClickOk() {
    Press(m_ok);
}
void CPropertySheet::ClickCancel() {
    Press(m_cancel);
}
void CPropertySheet::ClickApply() {
    Press(m_apply);
}
void CPropertySheet::ClickNext() {
    Press(m_next);
}
void CPropertySheet::ClickBack() {
    Press(m_back);
}
void CPropertySheet::ClickFinish() {
    Press(m_finish);
}

// Cancel, Escape and closing the window: every page that was opened gets its cancel step.
void CPropertySheet::reject() {
    // No page is active before Start or once CloseWith has run, so a second reject does not repeat
    // the pages' OnCancel.
    if (m_active < 0)
        return;
    for (CPropertyPage* page : m_pages) {
        if (page->IsCreated())
            page->OnCancel();
    }
    CloseWith(QDialog::Rejected);
}

void CPropertySheet::Start() {
    // Opening a sheet that is already running keeps its current page. After a close m_active is -1
    // again, so the next opening begins at page 0.
    if (m_active < 0 && !m_pages.empty()) {
        OrderFocusChain();
        Activate(0);
    }
}

// Tab follows the sheet as it is read: the page tabs, the page's controls, the buttons. The
// pages joined the sheet after its buttons, so their controls are moved in front of them.
void CPropertySheet::OrderFocusChain() {
    std::vector<QWidget*> order{m_tabs};
    // The focus chain is a ring, so the walk ends when it is back at the sheet. The whole order is
    // collected before setTabOrder changes the chain being walked.
    for (QWidget* widget = nextInFocusChain(); widget != this;
         widget = widget->nextInFocusChain()) {
        const bool onPage = std::any_of(m_pages.begin(), m_pages.end(), [widget](const auto* page) {
            return page->isAncestorOf(widget);
        });
        if (onPage && widget->focusPolicy() != Qt::NoFocus)
            order.push_back(widget);
    }
    order.insert(order.end(), {m_back, m_next, m_finish, m_ok, m_cancel, m_apply});
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void CPropertySheet::Activate(int index) {
    // Set before the page's hooks run, so that they already find this page active. OnKillActive of
    // the page being left is the caller's business.
    m_active = index;
    CPropertyPage* page = GetActivePage();
    m_stack->setCurrentWidget(page);
    {
        // The change may come from Next, Back or SetActivePage rather than from a click on a tab;
        // the bar is only brought into line.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    m_pageTitle->setText(page->Title());
    if (!page->m_created) {
        // Marked before the call, so code reached from OnInitDialog sees the page as created. The
        // flag survives closing, so a reopened sheet does not initialise the page twice.
        page->m_created = true;
        page->OnInitDialog();
    }
    page->OnSetActive();
    // Comes last because both hooks may enable, disable or hide controls.
    FocusFirstControl(page);
}

// The page's first control takes the focus, a text box with its whole text selected.
void CPropertySheet::FocusFirstControl(CPropertyPage* page) {
    for (QWidget* widget = page->nextInFocusChain(); widget && widget != page;
         widget = widget->nextInFocusChain()) {
        // Visibility is asked relative to the page: Start activates the first page before the
        // sheet is shown, when isVisible would be false for every control.
        if (page->isAncestorOf(widget) && widget->isEnabled() && widget->isVisibleTo(page) &&
            (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::TabFocusReason);
            if (auto* box = qobject_cast<QLineEdit*>(widget))
                box->selectAll();
            return;
        }
    }
}

void CPropertySheet::UpdateApplyButton() {
    m_apply->setEnabled(std::any_of(m_pages.begin(), m_pages.end(),
                                    [](const CPropertyPage* page) { return page->IsModified(); }));
}

// Keeps m_active on the same page when an earlier one goes: with page 2 active, forgetting page 0
// makes it 1. Forgetting the active page leaves none active.
void CPropertySheet::ForgetPage(CPropertyPage* page) {
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    if (found == m_pages.end())
        return;
    const int index = static_cast<int>(found - m_pages.begin());
    m_pages.erase(found);
    // Removing the current tab selects another, and that signal would arrive while m_active still
    // holds the old index.
    const QSignalBlocker block(m_tabs);
    m_tabs->removeTab(index);
    if (index == m_active)
        m_active = -1;
    else if (index < m_active)
        --m_active;
}

void CPropertySheet::CloseWith(int result) {
    // Cleared before done, so whatever done's signals set off finds no active page.
    m_active = -1;
    done(result);
}

// Stops at the first page that refuses; the pages before it have already been applied. Pages that
// were not opened are passed over.
bool CPropertySheet::ApplyPages() {
    for (CPropertyPage* page : m_pages) {
        if (!page->IsCreated())
            continue;
        if (!page->OnApply())
            return false;
        // Written directly, so that the Apply button is updated once after the loop.
        page->m_modified = false;
    }
    UpdateApplyButton();
    return true;
}

void CPropertySheet::OnOk() {
    CPropertyPage* page = GetActivePage();
    // The active page is checked before any page is applied, and a refusal at either step leaves
    // the sheet open.
    if (!page || !page->OnKillActive() || !ApplyPages())
        return;
    CloseWith(QDialog::Accepted);
}

void CPropertySheet::OnApplyNow() {
    CPropertyPage* page = GetActivePage();
    // OnKillActive serves here as the check of the active page, which stays active afterwards.
    if (page && page->OnKillActive())
        ApplyPages();
}

void CPropertySheet::OnNext() {
    CPropertyPage* page = GetActivePage();
    if (!page || m_active + 1 >= GetPageCount())
        return;
    // The wizard hook is asked before OnKillActive, and either can keep the page. The bound was
    // tested first, so on the last page neither is called.
    if (page->OnWizardNext() && page->OnKillActive())
        Activate(m_active + 1);
}

void CPropertySheet::OnBack() {
    CPropertyPage* page = GetActivePage();
    if (!page || m_active == 0)
        return;
    if (page->OnWizardBack() && page->OnKillActive())
        Activate(m_active - 1);
}

void CPropertySheet::OnHelp() {
    if (CPropertyPage* page = GetActivePage())
        RequestSheetHelp(page->HelpContext());
}

void CPropertySheet::OnFinish() {
    CPropertyPage* page = GetActivePage();
    // Calls neither OnKillActive nor OnApply, so a wizard page has to do its checking and storing
    // in its wizard hooks.
    if (page && page->OnWizardFinish())
        CloseWith(QDialog::Accepted);
}
