/*
 * Tests ValueWatcher, which samples a watched value at each shared-timer tick and runs its action
 * when the sample differs from the last one it kept. A change that returns to the old value
 * between two ticks goes unseen. The cases cover int, bool, atomics written from another thread,
 * parameters compared by getValue, and strings compared by their text. A string watcher made by
 * makeStringWatcher also runs its action once when it is created. A destroyed watcher is never
 * called, and an action may destroy another watcher in the middle of a tick.
 */
#include "gui/toolkit/ValueWatcher.h"
#include "ToolkitTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using ToolkitTest::tick;

TEST (ValueWatcher, IntWatcherRunsOnlyOnChangesSeenAtTicks)
{
    int value = 3, calls = 0;
    // The watcher records 3 at construction, so the first tick sees no change.
    ValueWatcher<int> watcher (&value, [&] { ++calls; });

    tick();
    EXPECT_EQ (calls, 0);

    value = 4;
    EXPECT_EQ (calls, 0);
    tick();
    EXPECT_EQ (calls, 1);
    tick();
    EXPECT_EQ (calls, 1);

    // A change and back between two ticks is not seen.
    value = 9;
    // The value is back to 4 before the tick, so the sample matches the kept 4 and the action does
    // not run.
    value = 4;
    tick();
    EXPECT_EQ (calls, 1);
}

TEST (ValueWatcher, BoolWatcher)
{
    bool flag = false;
    int calls = 0;
    ValueWatcher<bool> watcher (&flag, [&] { ++calls; });

    flag = true;
    tick (3);
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (watcher.getLastValue());
}

TEST (ValueWatcher, AtomicValuesWrittenByAnotherThread)
{
    std::atomic<int> count { 0 };
    std::atomic<bool> flag { false };
    int countCalls = 0, flagCalls = 0;

    ValueWatcher<int> countWatcher (&count, [&] { ++countCalls; });
    ValueWatcher<bool> flagWatcher (&flag, [&] { ++flagCalls; });

    // Stands in for the audio thread.
    std::thread writer ([&] {
        for (int i = 1; i <= 1000; ++i)
            count.store (i, std::memory_order_release);

        flag.store (true, std::memory_order_release);
    });

    // The join makes every store visible before the tick; that single tick sees only the final
    // 1000, so the action runs once, not once per store.
    writer.join();
    tick();

    EXPECT_EQ (countCalls, 1);
    EXPECT_EQ (countWatcher.getLastValue(), 1000);
    EXPECT_EQ (flagCalls, 1);
    EXPECT_TRUE (flagWatcher.getLastValue());
}

namespace
{
struct NanParameter : juce::AudioProcessorParameter
{
    // NaN compares unequal to itself, so every sample of this parameter differs from the one
    // before.
    float value = std::numeric_limits<float>::quiet_NaN();
    float getValue() const override { return value; }
    void setValue (float v) override { value = v; }
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "nan"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }
};
}

TEST (ValueWatcher, ParameterWatcherStartsAtTheCurrentValue)
{
    juce::AudioParameterFloat parameter ("p", "p", 0.0f, 1.0f, 0.5f);
    int calls = 0;
    ValueWatcher<juce::AudioProcessorParameter> watcher (parameter, [&] { ++calls; });

    tick (2);
    EXPECT_EQ (calls, 0);

    // Writing the current value leaves getValue unchanged, so the next tick calls nothing.
    parameter = 0.5f; // range 0..1: the same as its normalised value
    tick();
    EXPECT_EQ (calls, 0);

    parameter = 0.75f;
    tick();
    EXPECT_EQ (calls, 1);
    EXPECT_FLOAT_EQ (watcher.getLastValue(), 0.75f);
}

TEST (ValueWatcher, NanParameterCountsAsAChangeOnEveryTick)
{
    NanParameter parameter;
    int calls = 0;
    ValueWatcher<juce::AudioProcessorParameter> watcher (parameter, [&] { ++calls; });

    tick (3);
    // Three ticks give three calls, one per NaN comparison.
    EXPECT_EQ (calls, 3);
}

TEST (ValueWatcher, StringWatcherRunsAtCreationThenOnTextChanges)
{
    juce::String text ("C major");
    int calls = 0;
    std::unique_ptr<ValueWatcher<juce::String>> holder;

    // The watcher is stored in holder and also returned; its action runs once before this line
    // returns.
    auto* watcher = makeStringWatcher (holder, &text, [&] { ++calls; });
    EXPECT_EQ (watcher, holder.get());
    EXPECT_EQ (calls, 1);

    tick();
    EXPECT_EQ (calls, 1);

    // Equal text in a different string object compares equal, so there is no call.
    text = juce::String ("C ") + "major"; // same text in other storage
    tick();
    EXPECT_EQ (calls, 1);

    text = "c major"; // case counts
    tick();
    EXPECT_EQ (calls, 2);
}

TEST (ValueWatcher, ReplacedStringWatcherIsGone)
{
    juce::String text ("a");
    int oldCalls = 0, newCalls = 0;
    std::unique_ptr<ValueWatcher<juce::String>> holder;

    makeStringWatcher (holder, &text, [&] { ++oldCalls; });
    // Replacing the watcher in holder destroys the old one, so the old watcher keeps only its
    // creation call, while the new one gets its creation call plus the tick's.
    makeStringWatcher (holder, &text, [&] { ++newCalls; });

    text = "b";
    tick();
    EXPECT_EQ (oldCalls, 1);
    EXPECT_EQ (newCalls, 2);
}

TEST (ValueWatcher, DestroyedWatcherIsNeverCalledAgain)
{
    int value = 0, calls = 0;
    auto watcher = std::make_unique<ValueWatcher<int>> (&value, [&] { ++calls; });

    value = 1;
    // The watcher is destroyed with a change still unseen; the tick must skip it.
    watcher.reset();
    tick();
    EXPECT_EQ (calls, 0);
}

TEST (ValueWatcher, ActionMayDestroyAnotherWatcherDuringATick)
{
    int a = 0, b = 0, bCalls = 0;
    std::unique_ptr<ValueWatcher<int>> second;
    ValueWatcher<int> first (&a, [&] { second.reset(); });
    second = std::make_unique<ValueWatcher<int>> (&b, [&] { ++bCalls; });

    a = 1;
    b = 1;
    // The second tick checks that later ticks do not reach the destroyed watcher; bCalls 0 shows
    // that its action never ran, not even on the tick where it was destroyed.
    tick (2);
    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (bCalls, 0);
}
