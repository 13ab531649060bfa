// The sheets by keyboard and by screen reader: where Tab and Shift+Tab go, what F1 asks for and
// what the System Setup page's controls are called.
#include "CommPropertyPage.h"
#include "DialogsFixture.h"
#include "MyPropertySheet.h"
#include "OptionsPage.h"
#include "SheetHelp.h"
#include "resource.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// A page as the user meets it: in the wizard, or alone in the sheet of its menu command.
struct PageCase {
    const char* name;
    bool wizard;
    int wizardPage; // in the wizard: the page reached with Next
    int templateId;
};

const PageCase kPages[] = {
    {"NameSetup", true, 0, IDD_NAME_SETUP},
    {"SystemSetup", true, 1, IDD_SYSTEM_SETUP},
    {"WizardBackgroundMusic", true, 2, IDD_BACKGROUND_MUSIC},
    {"BackgroundMusic", false, 0, IDD_BACKGROUND_MUSIC},
    {"Options", false, 0, IDD_OPTIONS},
};

class SheetAccessTest : public DialogsFixture, public ::testing::WithParamInterface<PageCase> {
protected:
    void SetUp() override {
        DialogsFixture::SetUp();
        // A setup with a name the Name page takes as it stands, so Next goes on.
        setup.SetPathName("/sites/site.pxc", false);
        SetSystem(CLASS_B, 17);
        setup.SetSilenceTimeout(10);
        setup.SetMaxPagingEnabled(1);
        setup.SetMaxPagingDuration(5);
    }

    // Opens the page's sheet on the page, active as the user sees it.
    CPropertySheet* Open(const PageCase& c) {
        if (c.wizard) {
            m_wizard.SetWizardMode();
            m_wizard.Open();
            for (int i = 0; i < c.wizardPage; ++i)
                m_wizard.ClickNext();
            EXPECT_EQ(m_wizard.GetActiveIndex(), c.wizardPage);
            return Activated(&m_wizard);
        }
        if (std::string(c.name) == "Options")
            m_single.AddPage(&m_options);
        else
            m_single.AddPage(&m_music);
        m_single.Open();
        return Activated(&m_single);
    }

    static CPropertySheet* Activated(CPropertySheet* sheet) {
        sheet->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
        return sheet;
    }

    CMyPropertySheet m_wizard;
    CPropertySheet m_single;
    CCommPropertyPage m_music;
    CMyPropertyPage5 m_options;
};

// Every control the keyboard may reach in the window, in reading order: rows top to bottom
// (a control whose middle lies within a row's first control belongs to that row), each row
// left to right.
std::vector<QWidget*> VisualOrder(QWidget* window) {
    std::vector<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            !widget->focusProxy())
            controls.push_back(widget);
    }
    const auto rect = [window](const QWidget* widget) {
        return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    };
    std::sort(controls.begin(), controls.end(), [&](const QWidget* a, const QWidget* b) {
        return rect(a).center().y() < rect(b).center().y();
    });
    std::vector<std::vector<QWidget*>> rows;
    for (QWidget* control : controls) {
        if (rows.empty() || rect(control).center().y() > rect(rows.back().front()).bottom())
            rows.emplace_back();
        rows.back().push_back(control);
    }
    std::vector<QWidget*> order;
    for (auto& row : rows) {
        std::sort(row.begin(), row.end(), [&](const QWidget* a, const QWidget* b) {
            return rect(a).left() < rect(b).left();
        });
        order.insert(order.end(), row.begin(), row.end());
    }
    return order;
}

// The focus widgets that one key reaches from the current one until it comes back, starting
// with the current one.
std::vector<QWidget*> Walk(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* const start = window->focusWidget();
    std::vector<QWidget*> walked{start};
    for (int step = 0; step < 200; ++step) {
        QTest::keyClick(window->focusWidget(), key, modifiers);
        QWidget* now = window->focusWidget();
        if (now == start || !now)
            break;
        walked.push_back(now);
    }
    return walked;
}

std::string Names(const std::vector<QWidget*>& widgets) {
    std::string names;
    for (const QWidget* widget : widgets) {
        names += widget ? widget->accessibleName().toStdString() : "(none)";
        names += widget && widget->isVisible() ? "; " : " (invisible); ";
    }
    return names;
}

} // namespace

TEST_P(SheetAccessTest, TabAndShiftTabVisitEveryVisibleControlInReadingOrder) {
    CPropertySheet* sheet = Open(GetParam());
    std::vector<QWidget*> order = VisualOrder(sheet);
    ASSERT_FALSE(order.empty());
    // The page's first control has the focus when the page opens.
    QWidget* first = sheet->focusWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(GetParam().wizard ? first == order.front()
                                  : sheet->GetActivePage()->isAncestorOf(first))
        << first->accessibleName().toStdString();
    const auto from = std::find(order.begin(), order.end(), first);
    ASSERT_NE(from, order.end()) << first->accessibleName().toStdString() << " is no control";
    std::rotate(order.begin(), from, order.end());

    const std::vector<QWidget*> forward = Walk(sheet, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(forward, order) << "Tab: " << Names(forward) << "\nexpected: " << Names(order);
    std::vector<QWidget*> backward = Walk(sheet, Qt::Key_Backtab, Qt::ShiftModifier);
    std::reverse(backward.begin() + 1, backward.end());
    EXPECT_EQ(backward, order) << "Shift+Tab (reversed): " << Names(backward)
                               << "\nexpected: " << Names(order);
}

TEST_P(SheetAccessTest, F1AsksForThePagesHelp) {
    std::vector<unsigned> asked;
    const SheetHelpHandler previous =
        SetSheetHelpHandler([&](unsigned context) { asked.push_back(context); });
    CPropertySheet* sheet = Open(GetParam());
    QTest::keyClick(sheet->focusWidget(), Qt::Key_F1);
    SetSheetHelpHandler(previous);
    EXPECT_EQ(asked, std::vector<unsigned>{HID_BASE_RESOURCE + GetParam().templateId});
}

// The wizard is read by its caption; a sheet of one page, which has none, by its page.
TEST_P(SheetAccessTest, TheSheetReadsAsItsCaptionOrItsPage) {
    CPropertySheet* sheet = Open(GetParam());
    const QString name = QAccessible::queryAccessibleInterface(sheet)->text(QAccessible::Name);
    EXPECT_EQ(name, GetParam().wizard ? sheet->windowTitle() : sheet->GetActivePage()->Title());
    EXPECT_FALSE(name.isEmpty());
}

// The Options boxes take numbers in the units their texts name; a screen reader hears them too.
TEST_F(DialogsFixture, OptionsBoxesReadWithTheirUnits) {
    CPropertySheet sheet;
    CMyPropertyPage5 options;
    sheet.AddPage(&options);
    sheet.Open();
    QStringList read;
    for (QLineEdit* box : options.findChildren<QLineEdit*>()) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(box);
        read << access->text(QAccessible::Name) + ", " + access->text(QAccessible::Description);
    }
    read.sort();
    EXPECT_EQ(read, QStringList({"Maximum Paging Duration, in minutes",
                                 "Silence Detection Timeout, in seconds"}));
}

INSTANTIATE_TEST_SUITE_P(Pages, SheetAccessTest, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogsFixture, SystemSetupControlsAreNamedByTheirPrompts) {
    setup.SetPathName("/sites/site.pxc", false);
    CMyPropertySheet sheet;
    sheet.SetWizardMode();
    sheet.Open();
    sheet.ClickNext();
    const QStringList prompts = {
        "What audio class of wiring will this installation require?",
        "Please enter the number of splitters in this system :",
        "Please choose from the following Zone Paging selections:",
    };
    for (const QString& prompt : prompts) {
        QLabel* label = nullptr;
        for (QLabel* candidate : sheet.GetActivePage()->findChildren<QLabel*>())
            if (candidate->text() == prompt)
                label = candidate;
        ASSERT_NE(label, nullptr) << prompt.toStdString();
        QWidget* control = label->buddy();
        ASSERT_NE(control, nullptr) << prompt.toStdString();
        EXPECT_EQ(control->accessibleName(), prompt);
        QStringList labels;
        for (const auto& relation :
             QAccessible::queryAccessibleInterface(control)->relations(QAccessible::Label))
            labels << relation.first->text(QAccessible::Name);
        EXPECT_EQ(labels, QStringList{prompt});
    }
}
