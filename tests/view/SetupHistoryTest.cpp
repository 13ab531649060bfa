#include "SetupHistory.h"
#include "pxcconfigDoc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A setup with a label as large as the reader takes, changed step after step: the history
// keeps no more setup values than its bound, and always the last step.
TEST(SetupHistoryTest, StepsOfALargeSetupStayWithinTheBoundAndTheLastIsKept) {
    CPxcconfigDoc setup;
    setup.SetGroupLabel(std::string(14u << 20, 'L'), 0);
    CSetupHistory history(setup, [&] { return TakeValues(setup); });
    history.Reset();
    setup.SetModifiedFlag(false);
    history.MarkSaved();
    for (int step = 1; step <= 8; ++step) {
        setup.SetGroupLabel("Step " + std::to_string(step), 1);
        history.Record(QStringLiteral("Typing"));
        EXPECT_LE(history.HeldBytes(), CSetupHistory::kHistoryBytes);
        EXPECT_GE(history.Stack().count(), 1);
    }
    const int kept = history.Stack().count();
    EXPECT_LT(kept, 8);
    // The steps kept still undo in order; the saved state went with the oldest steps.
    for (int step = 8; step > 8 - kept; --step) {
        EXPECT_EQ(setup.GetGroupLabel(1), "Step " + std::to_string(step));
        history.Stack().undo();
    }
    EXPECT_EQ(setup.GetGroupLabel(1), "Step " + std::to_string(8 - kept));
    EXPECT_FALSE(history.Stack().canUndo());
    EXPECT_TRUE(setup.IsModified());
    history.Stack().redo();
    EXPECT_EQ(setup.GetGroupLabel(1), "Step " + std::to_string(9 - kept));
}

// Small steps are far from the bound: none is dropped, and the saved state stays reachable.
// Steps each larger than the bound: the last one is kept.
TEST(SetupHistoryTest, SmallStepsAreAllKeptAndAStepBeyondTheBoundIsTheLast) {
    CPxcconfigDoc setup;
    CSetupHistory history(setup, [&] { return TakeValues(setup); });
    history.Reset();
    history.MarkSaved();
    for (int step = 1; step <= 50; ++step) {
        setup.SetGroupLabel("Step " + std::to_string(step), 1);
        history.Record(QStringLiteral("Typing"));
    }
    EXPECT_EQ(history.Stack().count(), 50);
    while (history.Stack().canUndo())
        history.Stack().undo();
    EXPECT_FALSE(setup.IsModified());

    CSetupHistory tight(
        setup, [&] { return TakeValues(setup); }, nullptr, 1);
    tight.Reset();
    int key = 7;
    for (const char* label : {"A", "B", "C"}) {
        setup.SetGroupLabel(label, 2);
        tight.Record(QStringLiteral("Typing"), ++key);
        EXPECT_EQ(tight.Stack().count(), 1);
    }
    // The step kept still merges with the typing that follows it.
    setup.SetGroupLabel("CD", 2);
    tight.Record(QStringLiteral("Typing"), key);
    EXPECT_EQ(tight.Stack().count(), 1);
    tight.Stack().undo();
    EXPECT_EQ(setup.GetGroupLabel(2), "B");
}

} // namespace
