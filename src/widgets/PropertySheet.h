// Qt stand-in for the framework's property sheet (CPropertySheet), plain and in wizard mode.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class CPropertyPage;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;

// The buttons a wizard page asks for when it becomes active. Finish takes the place of Next.
enum WizardButtons : unsigned { PSWIZB_BACK = 1, PSWIZB_NEXT = 2, PSWIZB_FINISH = 4 };

// A dialog holding property pages, with OK, Cancel and Apply, or in wizard mode Back, Next,
// Finish and Cancel. The pages are not owned: each must outlive the sheet's use of it.
//
// DoModal runs the sheet and gives QDialog::Accepted after OK or Finish, QDialog::Rejected after
// Cancel. Open shows it without blocking; the Click functions press a button as the user
// would, doing nothing while that button is hidden or disabled.
class CPropertySheet : public QDialog {
    Q_OBJECT

public:
    explicit CPropertySheet(QWidget* parent = nullptr, const QString& caption = QString());
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    void SetWizardMode();
    bool IsWizardMode() const { return m_wizard; }
    void SetWizardButtons(unsigned flags);

    int DoModal();
    void Open();

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_active; }
    // Leaves the active page, which may refuse with a failed check, and activates another.
    bool SetActivePage(int index);

    void ClickOk();
    void ClickCancel();
    void ClickApply();
    void ClickNext();
    void ClickBack();
    void ClickFinish();

    void reject() override;

private:
    friend class CPropertyPage;

    void Start();
    void OrderFocusChain();
    void Activate(int index);
    void FocusFirstControl(CPropertyPage* page);
    void UpdateApplyButton();
    void ForgetPage(CPropertyPage* page);
    void CloseWith(int result);
    bool ApplyPages();

    void OnOk();
    void OnApplyNow();
    void OnNext();
    void OnBack();
    void OnFinish();
    void OnHelp();

    std::vector<CPropertyPage*> m_pages;
    int m_active = -1;
    bool m_wizard = false;
    unsigned m_wizardButtons = 0;

    QTabBar* m_tabs = nullptr;
    QLabel* m_pageTitle = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
};
