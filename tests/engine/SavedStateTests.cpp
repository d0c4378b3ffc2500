#include "engine/VeltroChordsProcessor.h"
#include "common/MessagePump.h"
#include "foundation/PresetTestKit.h"

#include <thread>

using PresetTestKit::TempRoots;

namespace
{
juce::MemoryBlock getStateOnOtherThread (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    std::thread ([&] { p.getStateInformation (block); }).join();
    return block;
}

juce::ValueTree treeOf (const juce::MemoryBlock& block)
{
    return Zel::Serializing::readTreeFromBinary (block.getData(), (int) block.getSize());
}

int keyboardIndexIn (const juce::MemoryBlock& block)
{
    return (int) treeOf (block).getChildWithName ("currentEditorKeyboardIdx")["value"];
}

void runMessageLoopUntil (const std::function<bool()>& done, int timeoutMs = 2000)
{
    MessagePump::runUntil (done, timeoutMs);
}

using SavedStateTest = TempRoots;
}

TEST_F (SavedStateTest, MessageThreadWritesTheStateTree)
{
    VeltroChordsProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    const auto tree = treeOf (block);
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getType().toString(), "VeltroChordsState");
}

TEST_F (SavedStateTest, OtherThreadGetsTheLastCaptureNotAnEmptyBlock)
{
    VeltroChordsProcessor processor;
    processor.state.currentEditorKeyboardIdx = 4;

    juce::MemoryBlock onMessageThread;
    processor.getStateInformation (onMessageThread);

    const auto offThread = getStateOnOtherThread (processor);
    ASSERT_GT (offThread.getSize(), 8u);
    EXPECT_EQ (offThread, onMessageThread);
    EXPECT_EQ (keyboardIndexIn (offThread), 4);
}

TEST_F (SavedStateTest, CaptureFollowsChangesAfterAQuietSecond)
{
    int captures = 0;
    SavedStateCache cache ([&captures] (juce::MemoryBlock& b) { ++captures; b.append ("x", 1); });

    cache.poll (0.0);
    EXPECT_EQ (captures, 0);

    cache.markChanged();
    cache.poll (100.0);
    cache.poll (600.0);
    EXPECT_EQ (captures, 0);
    cache.poll (1100.0);
    EXPECT_EQ (captures, 1);
    cache.poll (3000.0);
    EXPECT_EQ (captures, 1);

    juce::MemoryBlock latest;
    cache.copyLatest (latest);
    EXPECT_EQ (latest.getSize(), 1u);

    // Steady changes cannot put the capture off for ever.
    for (double t = 5000.0; t < 9500.0; t += 250.0)
    {
        cache.markChanged();
        cache.poll (t);
    }

    EXPECT_EQ (captures, 2);
}

TEST_F (SavedStateTest, ParameterAndChordChangesAreCounted)
{
    VeltroChordsProcessor processor;
    const auto before = getStateOnOtherThread (processor);

    processor.state.currentEditorKeyboardIdx = 6;
    processor.state.chords.getLive().notifyChanged (true);

    // The timer would run this about a second later.
    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    processor.savedState.poll (t0);
    EXPECT_EQ (keyboardIndexIn (getStateOnOtherThread (processor)), keyboardIndexIn (before));
    processor.savedState.poll (t0 + 1500.0);
    EXPECT_EQ (keyboardIndexIn (getStateOnOtherThread (processor)), 6);

    processor.getParameters()[0]->setValueNotifyingHost (1.0f);
    processor.state.currentEditorKeyboardIdx = 1;
    processor.savedState.poll (t0 + 2000.0);
    processor.savedState.poll (t0 + 3500.0);
    EXPECT_EQ (keyboardIndexIn (getStateOnOtherThread (processor)), 1);
}

TEST_F (SavedStateTest, StateSetOffTheMessageThreadIsAppliedLaterFromItsOwnCopy)
{
    VeltroChordsProcessor source;
    source.state.currentEditorKeyboardIdx = 7;
    juce::MemoryBlock block;
    source.getStateInformation (block);

    VeltroChordsProcessor target;

    std::thread ([&] {
        juce::MemoryBlock transient (block);
        target.setStateInformation (transient.getData(), (int) transient.getSize());
        transient.fillWith (0);
    }).join();

    EXPECT_EQ (target.state.currentEditorKeyboardIdx, 0);
    runMessageLoopUntil ([&] { return target.state.currentEditorKeyboardIdx == 7; });
    EXPECT_EQ (target.state.currentEditorKeyboardIdx, 7);
    EXPECT_EQ (keyboardIndexIn (getStateOnOtherThread (target)), 7);
}

TEST_F (SavedStateTest, PostedLoadDoesNotOutliveTheProcessor)
{
    VeltroChordsProcessor source;
    juce::MemoryBlock block;
    source.getStateInformation (block);

    {
        VeltroChordsProcessor doomed;
        std::thread ([&] { doomed.setStateInformation (block.getData(), (int) block.getSize()); }).join();
    }

    // The job finds the processor gone and does nothing.
    runMessageLoopUntil ([] { return false; }, 100);
    SUCCEED();
}

TEST_F (SavedStateTest, InvalidBlockChangesNothing)
{
    VeltroChordsProcessor processor;
    processor.state.currentEditorKeyboardIdx = 3;
    const char junk[] = "VC2!\x05\0\0\0<abc";

    processor.setStateInformation (junk, (int) sizeof (junk));
    processor.setStateInformation (nullptr, 20);
    processor.setStateInformation (junk, 0);

    EXPECT_EQ (processor.state.currentEditorKeyboardIdx, 3);
}
