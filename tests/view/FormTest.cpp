/*
 * Drives the setup form with simulated keys, clicks and focus changes, then compares its fields
 * with the setup document behind it. UpdateAllViews carries the document's values into the form,
 * and UpdateSetupFromForm carries the fields back, while an edit marks the document modified at
 * once. Message boxes go to a recorder, so a test that expects a question queues the answer first.
 * Zone counts groups from 91 and components from 1, but the document and the control arrays count
 * from 0.
 */
#include "ViewFixture.h"

#include "UpDownArrows.h"

#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

// Keys beyond ASCII arrive as text only.
void TypeCharacter(QWidget* field, QChar ch) {
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

TEST_F(ViewTest, RefreshShowsTheSetupAndFillsTheListsOnce) {
    doc.SetGroupLabel("Lobby", 2);
    doc.SetZoneCode(2, 3, 4);
    doc.SetAudioClass(1);
    doc.UpdateAllViews();
    // The second refresh would leave four entries in each list if the lists were filled again.
    doc.UpdateAllViews();
    EXPECT_EQ(Form().labels[2]->text(), "Lobby");
    EXPECT_EQ(Zone(93, 4)->text(), "4");
    EXPECT_EQ(Zone(93, 5)->text(), "0");
    EXPECT_EQ(Form().splitters->text(), "2");
    ASSERT_EQ(Form().audioClass->count(), 2);
    EXPECT_EQ(Form().audioClass->itemText(0), "CLASS_A");
    EXPECT_EQ(Form().audioClass->itemText(1), "CLASS_B");
    EXPECT_EQ(Form().audioClass->currentIndex(), 1);
    ASSERT_EQ(Form().zonePaging->count(), 2);
    EXPECT_EQ(Form().zonePaging->itemText(0), "ENABLED");
    EXPECT_EQ(Form().zonePaging->itemText(1), "DISABLED");
    EXPECT_TRUE(recorder.Boxes().empty());
}

TEST_F(ViewTest, ShowsTheFixedTexts) {
    EXPECT_EQ(Form().heading->text(), "Logical");
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(Form().columnNumbers[c]->text(), QString::number(c + 1));
    for (int g = 0; g < 9; ++g)
        EXPECT_EQ(Form().groupNumbers[g]->text(), QString::number(91 + g));
    EXPECT_EQ(Form().clearAll->text(), "Clear Logical Zones");
    EXPECT_EQ(Form().getConfig->text(), "Get Configuration");
    EXPECT_EQ(Form().sendConfig->text(), "Send Configuration");
    EXPECT_EQ(Form().clearOutput->text(), "Clear output");
    EXPECT_EQ(Form().classBox->title(), "Audio Class of wiring");
    EXPECT_EQ(Form().splitterBox->title(), "Number of Splitters");
    EXPECT_EQ(Form().pagingBox->title(), "Zone Paging");
}

TEST_F(ViewTest, EveryControlCarriesAnAccessibleName) {
    // Direct children are enough for the controls themselves and leave out their inner parts, such
    // as the tool buttons inside the arrows.
    for (QWidget* widget : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->metaObject()->className();
    EXPECT_EQ(Zone(93, 4)->accessibleName(), "Group 93, component 4");
    EXPECT_EQ(Form().labels[2]->accessibleName(), "Group 93 label");
    EXPECT_EQ(Form().splitters->accessibleName(), "Number of Splitters");
    EXPECT_EQ(Form().output->accessibleName(), "Output");
}

TEST_F(ViewTest, FormPlacesItsControlsInDialogUnitsAndGivesExtraRoomToTheOutputList) {
    const QRect output = Form().output->geometry();
    EXPECT_EQ(output.right() + 1 < view->FormSize().width(), true);
    EXPECT_EQ(output.bottom() + 1 < view->FormSize().height(), true);
    EXPECT_LT(Zone(91, 5)->geometry().right(), Form().clearAll->geometry().left());
    EXPECT_EQ(Zone(95, 1)->geometry().top(), Form().labels[4]->geometry().top());
    EXPECT_EQ(view->sizeHint(), view->FormSize());
    EXPECT_EQ(view->minimumSizeHint(), view->FormSize());
    const QRect zone = Zone(95, 1)->geometry();
    view->resize(view->FormSize() * 2);
    const QRect grown = Form().output->geometry();
    EXPECT_EQ(grown.topLeft(), output.topLeft());
    // The list keeps its margins to the form's right and bottom edges.
    EXPECT_EQ(view->width() - grown.right(), view->FormSize().width() - output.right());
    EXPECT_EQ(view->height() - grown.bottom(), view->FormSize().height() - output.bottom());
    EXPECT_EQ(Zone(95, 1)->geometry(), zone);
    // Shrinking back must give the first geometry exactly, so the layout has to follow from the
    // current size and not build up changes.
    view->resize(view->FormSize());
    EXPECT_EQ(Form().output->geometry(), output);
}

TEST_F(ViewTest, TabWalksTheControlsInTheFormsOrder) {
    // The send button stands at both ends, so the walk also proves that the chain closes into a
    // ring.
    std::vector<QWidget*> expected{Form().sendConfig};
    expected.insert(expected.end(), Form().zoneCodes.begin(), Form().zoneCodes.end());
    expected.push_back(Form().getConfig);
    expected.push_back(Form().clearAll);
    expected.insert(expected.end(), Form().labels.begin(), Form().labels.end());
    expected.insert(expected.end(), {Form().output, Form().clearOutput, Form().audioClass,
                                     Form().splitters, Form().zonePaging, Form().sendConfig});
    Form().sendConfig->setFocus(Qt::OtherFocusReason);
    std::vector<QWidget*> walked{QApplication::focusWidget()};
    // The walk already holds the starting widget, so n expected entries take n - 1 Tabs.
    for (std::size_t i = 1; i < expected.size(); ++i) {
        PressTab();
        walked.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(walked, expected);
    EXPECT_TRUE(recorder.Boxes().empty());
}

TEST_F(ViewTest, ZoneCodeAndSplitterFieldsTakeDigitsOnly) {
    TypeInto(Zone(92, 2), "a1-b2 ");
    EXPECT_EQ(Zone(92, 2)->text(), "12");
    TypeInto(Form().splitters, "x3");
    EXPECT_EQ(Form().splitters->text(), "3");
}

TEST_F(ViewTest, LabelsRefuseCharactersOutsideLatin1AsTypedOrPasted) {
    TypeInto(Form().labels[0], "Caf");
    // E9 lies within Latin-1, while 20AC, the euro sign, lies beyond FF and is refused.
    TypeCharacter(Form().labels[0], QChar(0xE9));
    EXPECT_EQ(Form().labels[0]->text(), QString::fromUtf8("Caf\xC3\xA9"));
    TypeCharacter(Form().labels[0], QChar(0x20AC));
    EXPECT_EQ(Form().labels[0]->text(), QString::fromUtf8("Caf\xC3\xA9"));
    // The space and the 5 would fit, but one character outside the range makes the field refuse
    // the whole paste.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(" 5\xE2\x82\xAC"));
    Form().labels[0]->paste();
    EXPECT_EQ(Form().labels[0]->text(), QString::fromUtf8("Caf\xC3\xA9"));
    view->UpdateSetupFromForm();
    // The setup holds the accented letter as the single byte E9, not as the two bytes of UTF-8.
    EXPECT_EQ(doc.GetGroupLabel(0), "Caf\xE9");
}

TEST_F(ViewTest, ALabelLongerThanAFieldsDefaultLimitSurvivesSaving) {
    // A QLineEdit stops at 32767 characters unless told otherwise; at that limit the refresh would
    // shorten the label and saving would store the short text.
    const std::string label(40000, 'L');
    doc.SetGroupLabel(label, 8);
    doc.UpdateAllViews();
    view->UpdateSetupFromForm();
    EXPECT_EQ(doc.GetGroupLabel(8), label);
}

TEST_F(ViewTest, ArrowsAndArrowKeysStepWithinTheRangeAsATextChange) {
    CUpDownArrows* arrows = Form().zoneArrows[0];
    EXPECT_EQ(arrows->High(), 72);
    EXPECT_EQ(Form().splitterArrows->High(), 17);
    // The fixture starts at group 91, so another value is needed to show that the click moves it.
    g_lastEditedGroup = 99;
    arrows->findChildren<QToolButton*>()[0]->click();
    EXPECT_EQ(Zone(91, 1)->text(), "1");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(g_lastEditedGroup, 91);
    TypeInto(Zone(91, 1), "71");
    QTest::keyClick(Zone(91, 1), Qt::Key_Up);
    // The first Up goes from 71 to 72, the upper limit, and the second has to stay there.
    QTest::keyClick(Zone(91, 1), Qt::Key_Up);
    EXPECT_EQ(Zone(91, 1)->text(), "72");
    QTest::keyClick(Zone(91, 1), Qt::Key_Down);
    EXPECT_EQ(Zone(91, 1)->text(), "71");
    // An empty field counts as zero, so one step up gives 1.
    TypeInto(Form().splitters, "");
    QTest::keyClick(Form().splitters, Qt::Key_Up);
    EXPECT_EQ(Form().splitters->text(), "1");
}

TEST_F(ViewTest, TextChangesMarkTheSetupModifiedAndMoveTheLastEditedField) {
    TypeInto(Zone(97, 3), "4");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(g_lastEditedGroup, 97);
    EXPECT_EQ(g_lastEditedComponent, 3);
    // Cleared so that the label edit has to set the flag by itself.
    doc.SetModifiedFlag(false);
    TypeInto(Form().labels[5], "Hall");
    EXPECT_TRUE(doc.IsModified());
    // labels[5] belongs to group 96, yet the last edited group stays at 97, since label edits do
    // not count as zone-code edits.
    EXPECT_EQ(g_lastEditedGroup, 97);
}

// One answer to the question and the state it must leave; paging is both the list index and the
// value in the setup, 0 for enabled and 1 for disabled.
struct PagingCase {
    BoxAnswer answer;
    int paging;
    bool gridEnabled;
};

class ZonePagingTest : public ViewTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(ZonePagingTest, DisablingAsksFirst) {
    const PagingCase& c = GetParam();
    // The answer is queued before the key press, which is what brings up the box.
    recorder.Queue(c.answer);
    QComboBox* paging = Form().zonePaging;
    paging->setFocus(Qt::MouseFocusReason);
    // Down moves the list from ENABLED to DISABLED; after a No it must be back at index 0.
    QTest::keyClick(paging, Qt::Key_Down);
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].text,
              "Disabling Zone Paging i.e.Individual Zone, Fixed Zone Group, and Logical Zone\n"
              "Group paging, results in system wide All-Call paging only. Continue anyway?");
    EXPECT_EQ(recorder.Boxes()[0].caption, kAppTitle);
    EXPECT_EQ(recorder.Boxes()[0].icon, BoxIcon::Question);
    EXPECT_EQ(recorder.Boxes()[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(paging->currentIndex(), c.paging);
    EXPECT_EQ(doc.GetZonePaging(), c.paging);
    for (QLineEdit* label : Form().labels)
        EXPECT_EQ(label->isEnabled(), c.gridEnabled);
    for (int i = 0; i < 45; ++i) {
        EXPECT_EQ(Form().zoneCodes[i]->isEnabled(), c.gridEnabled);
        EXPECT_EQ(Form().zoneArrows[i]->isEnabled(), c.gridEnabled);
    }
    EXPECT_EQ(Form().clearAll->isEnabled(), c.gridEnabled);
    for (QWidget* untouched : std::initializer_list<QWidget*>{
             Form().sendConfig, Form().getConfig, Form().clearOutput, Form().audioClass,
             Form().zonePaging, Form().splitters, Form().splitterArrows, Form().output})
        EXPECT_TRUE(untouched->isEnabled()) << untouched->accessibleName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, ZonePagingTest,
                         ::testing::Values(PagingCase{BoxAnswer::No, 0, true},
                                           PagingCase{BoxAnswer::Yes, 1, false}));

TEST_F(ViewTest, EnablingZonePagingOrARefreshSetsTheGridWithoutAQuestion) {
    doc.SetZonePaging(1);
    // The refresh moves the list to DISABLED from code, and that must not ask; the question
    // belongs to a change by the user.
    doc.UpdateAllViews();
    EXPECT_FALSE(Zone(93, 2)->isEnabled());
    EXPECT_EQ(Form().zonePaging->currentIndex(), 1);
    Form().zonePaging->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(Form().zonePaging, Qt::Key_Up);
    EXPECT_TRUE(Zone(93, 2)->isEnabled());
    EXPECT_TRUE(Form().clearAll->isEnabled());
    EXPECT_EQ(doc.GetZonePaging(), 0);
    EXPECT_TRUE(recorder.Boxes().empty());
}

TEST_F(ViewTest, ClearLogicalZonesZeroesTheSetupAndRestoresUnsavedLabels) {
    doc.SetGroupLabel("Lobby", 0);
    doc.SetZoneCode(0, 0, 3);
    doc.SetZoneCode(8, 4, 71);
    doc.UpdateAllViews();
    doc.SetModifiedFlag(false);
    // The label edit has not been saved to the setup, and clearing shows the setup's values again,
    // so the label returns to Lobby and the 4 typed below becomes 0.
    TypeInto(Form().labels[0], "Changed");
    TypeInto(Zone(92, 1), "4");
    QTest::mouseClick(Form().clearAll, Qt::LeftButton);
    for (int g = 0; g < 9; ++g) {
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(doc.GetGroupZones(g)[c], 0);
            EXPECT_EQ(Form().ZoneCode(g, c)->text(), "0");
        }
    }
    EXPECT_EQ(Form().labels[0]->text(), "Lobby");
    EXPECT_EQ(doc.GetGroupLabel(0), "Lobby");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(log.Entries(), std::vector<std::string>{"OnClearAll"});
}

} // namespace
