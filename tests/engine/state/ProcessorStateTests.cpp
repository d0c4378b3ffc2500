/*
 * Tests that a ProcessorState built without a host manager starts with its defaults and publishes
 * a first chord snapshot on construction. It checks that later changes to the live chords reach
 * the reading side, and that mode switches report changes through the report callback.
 */
#include "engine/state/ProcessorState.h"

#include <gtest/gtest.h>

TEST (ProcessorState, ConstructionPublishesTheFirstSnapshot)
{
    ProcessorState state (nullptr);
    EXPECT_EQ (state.pluginGUIWidthMultiplier, 1.0);
    EXPECT_FALSE (state.duplicateNotesNearby.load());
    EXPECT_EQ (state.currentEditorKeyboardIdx.get(), 0);
    EXPECT_TRUE (state.helpTrayVisiblity);
    EXPECT_TRUE (state.chordNameVisibility);
    EXPECT_EQ (state.hostManager, nullptr);

    EXPECT_TRUE (state.chords.hasNewData());
    // After the first publish, the latest snapshot is index 1 and writing continues at index 2.
    EXPECT_EQ (state.chords.getLatestIndex(), 1);
    EXPECT_EQ (state.chords.getWriteIndex(), 2);
    EXPECT_EQ (state.chords.acquireLatest()->getNumSlots(), 8);
    EXPECT_EQ (state.params.getEntries().size(), 14u);
    EXPECT_EQ (state.noReturnBend.getPrefix(), "noReturnBend");
    EXPECT_EQ (state.noLastBend.getPrefix(), "noLastBend");
}

TEST (ProcessorState, PublishHookReachesTheAudioSide)
{
    ProcessorState state (nullptr);
    // Consumes the construction snapshot first, so hasNewData below can only come from
    // callOnChanged.
    state.chords.acquireLatest();

    auto& live = state.chords.getLive();
    live.slotAt (0).setNotes ({ 60, 64 });
    live.callOnChanged(); // what the namer does after renaming

    ASSERT_TRUE (state.chords.hasNewData());
    EXPECT_EQ (state.chords.acquireLatest()->slotAt (0).notes.size(), 2u);
}

TEST (ProcessorState, SwitchesFollowTheModeAndReportChanges)
{
    ProcessorState state (nullptr);
    int reports = 0;
    state.setStateChangeReport ([&] { ++reports; });

    state.params.mode->setMode (2);
    EXPECT_TRUE (state.noLastBend.getForCurrentMode());
    state.noLastBend.toggleForCurrentMode();
    // Only the current mode's entry flips, and the other switch keeps true for mode 2.
    EXPECT_FALSE (state.noLastBend.get (2));
    EXPECT_TRUE (state.noReturnBend.get (2));
    EXPECT_EQ (reports, 1);

    // With the report cleared, toggles report to no one and the count stays at 1.
    state.setStateChangeReport (nullptr);
    state.noReturnBend.toggleForCurrentMode();
    EXPECT_EQ (reports, 1);
}
