/*
 * Drives the output list and the edit commands of the view through the real form, focus and
 * clipboard. Copy, cut and paste depend on which field has the focus, what is selected and what
 * the clipboard holds, so each test sets these up first and then checks the enabled state or the
 * effect on field, document and undo stack.
 */
#include "ViewFixture.h"

#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Turns the items back into Latin-1 bytes, so they can be compared with the byte strings passed to
// AppendOutput.
std::vector<std::string> OutputItems(const CFormControls& form) {
    std::vector<std::string> items;
    for (int i = 0; i < form.output->count(); ++i)
        items.push_back(form.output->item(i)->text().toLatin1().toStdString());
    return items;
}

TEST_F(ViewTest, AppendOutputAddsEachTextAsOneUnchangedItemAndLogsIt) {
    EXPECT_EQ(view->AppendOutput("A"), 0);
    view->AppendOutput("B 100% \xE9");
    view->AppendOutput("two\nlines");
    EXPECT_EQ(OutputItems(Form()), (std::vector<std::string>{"A", "B 100% \xE9", "two\nlines"}));
    // Compares as Unicode too: the byte E9 must be shown as the single character U+00E9.
    EXPECT_EQ(Form().output->item(1)->text(), QString::fromUtf8("B 100% \xC3\xA9"));
    const std::vector<std::string> entries = log.Entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0], "A");
    EXPECT_EQ(entries[1], "B 100% \xE9");
}

TEST_F(ViewTest, ClearOutputEmptiesTheListAndLeavesTheLogUntouched) {
    view->AppendOutput("A");
    const std::vector<std::string> before = log.Entries();
    QTest::mouseClick(Form().clearOutput, Qt::LeftButton);
    EXPECT_EQ(Form().output->count(), 0);
    EXPECT_EQ(log.Entries(), before);
}

TEST_F(ViewTest, CopyAndCutNeedASelectionInTheFocusedField) {
    Form().sendConfig->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(view->IsCopyEnabled());
    EXPECT_FALSE(view->IsPasteEnabled());
    EXPECT_FALSE(view->History().Stack().canUndo());
    QLineEdit* field = Zone(92, 3);
    // A line edit selects its text when reached by Tab but not by mouse, so this reason, with
    // deselect, gives focus without a selection.
    field->setFocus(Qt::MouseFocusReason);
    field->deselect();
    EXPECT_FALSE(view->IsCopyEnabled());
    EXPECT_FALSE(view->IsCutEnabled());
    // Created after the focus change, so it counts only what selecting the text sets off.
    QSignalSpy changes(view.get(), &CPxcconfigView::editStateChanged);
    field->selectAll();
    EXPECT_GE(changes.count(), 1);
    EXPECT_TRUE(view->IsCopyEnabled());
    EXPECT_TRUE(view->IsCutEnabled());
    view->OnEditCopy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0");
}

TEST_F(ViewTest, PasteNeedsTextOnTheClipboard) {
    QSignalSpy changes(view.get(), &CPxcconfigView::editStateChanged);
    QGuiApplication::clipboard()->clear();
    Zone(92, 3)->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(view->IsPasteEnabled());
    // Drops the signals from clearing the clipboard and moving the focus, so the next one must
    // come from the new clipboard text.
    changes.clear();
    QGuiApplication::clipboard()->setText("7");
    EXPECT_GE(changes.count(), 1);
    EXPECT_TRUE(view->IsPasteEnabled());
}

TEST_F(ViewTest, PastingIntoAZoneCodeFieldIsAnEditOfThatField) {
    QGuiApplication::clipboard()->setText("7");
    QLineEdit* field = Zone(92, 3);
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    view->OnEditPaste();
    EXPECT_EQ(field->text(), "7");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(g_lastEditedGroup, 92);
    EXPECT_EQ(g_lastEditedComponent, 3);
    EXPECT_TRUE(view->History().Stack().canUndo());
    view->History().Stack().undo();
    EXPECT_EQ(field->text(), "0");
    // Digits only, pasted or typed.
    QGuiApplication::clipboard()->setText("x");
    // With "0" selected, an accepted paste would replace it; the refused one must leave it in
    // place.
    field->selectAll();
    view->OnEditPaste();
    EXPECT_EQ(field->text(), "0");
}

TEST_F(ViewTest, CutTakesTheSelectionAsAnEdit) {
    QLineEdit* label = Form().labels[6];
    TypeInto(label, "Yard");
    // Typing the label is an edit itself, so the flag is reset to show that the cut sets it again.
    doc.SetModifiedFlag(false);
    label->setSelection(0, 2);
    view->OnEditCut();
    EXPECT_EQ(label->text(), "rd");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Ya");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ViewTest, DisabledCommandsDoNothing) {
    // There is text to paste, so only the focus on a button keeps the paste from working.
    QGuiApplication::clipboard()->setText("5");
    Form().clearAll->setFocus(Qt::OtherFocusReason);
    view->OnEditPaste();
    view->OnEditCut();
    view->History().Stack().undo();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "5");
    EXPECT_FALSE(doc.IsModified());
}

} // namespace
