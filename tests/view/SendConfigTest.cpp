/*
 * Checks what the form sends to a controller by decoding the bytes written to a recording port.
 * SetUp gives the view an open link marked as detected; a button, a shortcut or a direct call then
 * runs a command, and SentBodies turns the bytes in `written` into frame bodies. Values are set
 * through the document and UpdateAllViews or straight in the fields, and the bodies show which of
 * them went out.
 */
#include "ViewFixture.h"

#include "ControllerLink.h"
#include "FrameCodec.h"
#include "LinkAccess.h"
#include "RecordingPort.h"

#include <QPushButton>
#include <QShortcut>

namespace {

// The form with a detected controller whose sent frames are decoded back into bodies.
class SendConfigTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        link =
            std::make_unique<CControllerLink>(nullptr, std::make_unique<CRecordingPort>(written));
        ASSERT_TRUE(link->GetDevice().Open());
        link->SetDetected(1);
        SetLink(link.get());
    }
    void TearDown() override {
        // The view must let go of the link before it is destroyed, and both come before the base
        // class takes down the rest.
        SetLink(nullptr);
        link.reset();
        ViewTest::TearDown();
    }

    std::vector<std::vector<std::uint8_t>> SentBodies() const {
        // A new decoder reads from the first byte, so the result covers all frames of the test so
        // far. A body is taken only when its frame is complete and valid; a damaged frame shows up
        // as a missing body.
        FrameCodec decoder;
        std::vector<std::vector<std::uint8_t>> bodies;
        for (const std::uint8_t byte : written) {
            if (decoder.DecodeRawByte(byte) == 1 && decoder.m_frameValid)
                bodies.emplace_back(decoder.m_rxBuffer,
                                    decoder.m_rxBuffer + decoder.m_expectedLength);
        }
        return bodies;
    }

    // Declared before the link, so it outlives the port that writes into it.
    std::vector<std::uint8_t> written;
    std::unique_ptr<CControllerLink> link;
};

// The count still being typed reaches the setup only when its field loses the focus; what is
// sent is built for the count sent all the same, background music included.
TEST_F(SendConfigTest, ShortcutWhileTheSplitterFieldHasFocusSendsTheNewCountWithItsZones) {
    doc.SetSplitterCount(3); // CLASS_A: zones 1 to 6 are active
    doc.SetBgMusicZone(0, 1);
    doc.SetBgMusicZone(5, 1);
    doc.SetBgMusicZone(9, 1);
    doc.UpdateAllViews();
    QShortcut send(QKeySequence(QStringLiteral("Ctrl+Alt+S")), view.get());
    QObject::connect(&send, &QShortcut::activated, view.get(), &CPxcconfigView::OnSendConfig);
    TypeInto(Form().splitters, "5");
    QTest::keyClick(Form().splitters, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Form().splitters);
    EXPECT_EQ(doc.GetSplitterCount(), 3);
    const auto bodies = SentBodies();
    ASSERT_EQ(bodies.size(), 1u);
    const std::vector<std::uint8_t>& body = bodies[0];
    ASSERT_EQ(body.size(), 68u);
    EXPECT_EQ(body[3], 5);
    EXPECT_EQ(body[5], 5);
    // Zones 1 to 10 of five splitters.
    EXPECT_EQ(body[64], 3);
    // Indexes 0, 5 and 9 set above go out as zones 1, 6 and 10. With the old count of 3 the limit
    // would be 6 and zone 10 would be left out.
    EXPECT_EQ(body[65], 1);
    EXPECT_EQ(body[66], 6);
    EXPECT_EQ(body[67], 10);
    EXPECT_EQ(log.Entries(), std::vector<std::string>{"OnSendConfig"});
}

TEST_F(SendConfigTest, SendingResetsDuplicatesFirstAndSendsTheFormsValues) {
    doc.SetSplitterCount(17);
    doc.SetAudioClass(1);
    doc.SetSilenceTimeout(10);
    doc.SetMaxPagingEnabled(1);
    doc.SetMaxPagingDuration(5);
    doc.UpdateAllViews();
    const char* codes[] = {"5", "7", "5", "7", "5"};
    for (int c = 0; c < 5; ++c)
        Zone(93, c + 1)->setText(codes[c]);
    Zone(99, 5)->setText("300");
    QTest::mouseClick(Form().sendConfig, Qt::LeftButton);
    std::vector<int> components;
    for (const BoxRequest& box : recorder.Boxes()) {
        EXPECT_EQ(box.icon, BoxIcon::Stop);
        // "component " has ten characters, so this is the digit after it; one digit is enough for
        // components 1 to 5.
        components.push_back(box.text[box.text.find("component ") + 10] - '0');
    }
    // The first 5 clears its repeats in components 3 and 5, then the 7 in component 2 clears the
    // one in 4. This leaves 5, 7, 0, 0, 0.
    EXPECT_EQ(components, (std::vector<int>{3, 5, 4}));
    EXPECT_EQ(BoxTexts()[2], "Logical Zone Group 93, component 4: Duplicate Zone Code 7 found."
                             "\nSetting component value to its default value of zero.");
    EXPECT_EQ(Zone(93, 3)->text(), "0");
    const auto bodies = SentBodies();
    ASSERT_EQ(bodies.size(), 1u);
    const std::vector<std::uint8_t> expectedHead{0, 253, 5, 5, 1, 17, 0, 10, 1, 5};
    EXPECT_EQ(std::vector<std::uint8_t>(bodies[0].begin(), bodies[0].begin() + 10), expectedHead);
    const std::vector<std::uint8_t> group93{93, 5, 7, 0, 0, 0};
    // Ten bytes of head are followed by six per group: its number and five codes. Group 93 is the
    // third and starts at 10 + 2 * 6 = 22. The last code of group 99 is at 10 + 8 * 6 + 5 = 63,
    // where 300 has wrapped to 44.
    EXPECT_EQ(std::vector<std::uint8_t>(bodies[0].begin() + 22, bodies[0].begin() + 28), group93);
    EXPECT_EQ(bodies[0][63], 44);
    EXPECT_EQ(bodies[0][64], 0);
}

// A new setup starts with 0 splitters: Send stops at the prompt naming the field, sends
// nothing, and leaves the focus where it was, free to go where the user clicks next.
TEST_F(SendConfigTest, ABadSplitterCountIsPromptedForAndNothingIsSent) {
    for (const char* count : {"0", "18", ""}) {
        SCOPED_TRACE(count);
        Zone(92, 1)->setFocus(Qt::MouseFocusReason);
        Form().splitters->setText(count);
        recorder.Clear();
        // Lives for one pass only; two live shortcuts on the same keys would be ambiguous, and Qt
        // would not emit activated.
        QShortcut send(QKeySequence(QStringLiteral("Ctrl+Alt+S")), view.get());
        QObject::connect(&send, &QShortcut::activated, view.get(), &CPxcconfigView::OnSendConfig);
        QTest::keyClick(Zone(92, 1), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_EQ(recorder.Boxes().size(), 1u);
        // Matching the start accepts both prompts: the one with the limits for 0 and 18, the short
        // one for empty text.
        EXPECT_EQ(recorder.Boxes()[0].text.rfind("Number of Splitters: Please enter an integer", 0),
                  0u)
            << recorder.Boxes()[0].text;
        EXPECT_TRUE(SentBodies().empty());
        EXPECT_EQ(doc.GetSplitterCount(), 2);
        EXPECT_EQ(QApplication::focusWidget(), Zone(92, 1));
        Zone(92, 2)->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), Zone(92, 2));
    }
}

TEST_F(SendConfigTest, WithoutALinkNothingIsSentAndTheCommandIsStillLogged) {
    SetLink(nullptr);
    view->OnSendConfig();
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(recorder.Boxes().empty());
    EXPECT_EQ(log.Entries(), std::vector<std::string>{"OnSendConfig"});
}

struct GetCase {
    BoxAnswer answer;
    std::size_t sent;
};

class GetConfigTest : public SendConfigTest, public ::testing::WithParamInterface<GetCase> {};

TEST_P(GetConfigTest, WarnsBeforeQueryingAndLogsEitherWay) {
    // Queued before the click, because the box is answered while the click is being handled.
    recorder.Queue(GetParam().answer);
    QTest::mouseClick(Form().getConfig, Qt::LeftButton);
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].text, "Executing this command will overwrite your current "
                                        "configuration. Do you wish to proceed?");
    EXPECT_EQ(recorder.Boxes()[0].caption, "Warning");
    EXPECT_EQ(recorder.Boxes()[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(recorder.Boxes()[0].buttons, BoxButtons::YesNo);
    const auto bodies = SentBodies();
    ASSERT_EQ(bodies.size(), GetParam().sent);
    if (!bodies.empty()) {
        EXPECT_EQ(bodies[0], (std::vector<std::uint8_t>{0, 253, 6, 2, 1}));
    }
    EXPECT_EQ(log.Entries(), std::vector<std::string>{"OnGetConfig"});
}

INSTANTIATE_TEST_SUITE_P(Answers, GetConfigTest,
                         ::testing::Values(GetCase{BoxAnswer::No, 0}, GetCase{BoxAnswer::Yes, 1}));

} // namespace
