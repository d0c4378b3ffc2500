/*
 * Tests ValuePerMode, a flag kept for each mode of a mode box parameter. It covers the defaults,
 * toggling through whichever mode is current, saving under the prefix plus the mode number, and
 * loading. Each toggle calls the change callback given at construction. A load leaves that
 * callback alone and tells listeners only when it runs on the message thread.
 */
#include "engine/state/ValuePerMode.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
struct Fixture : ::testing::Test
{
    Zel::Audio::ParamHolder<ModeBoxParameter> mode { new ModeBoxParameter ("Mode", "Mode") };
    int changes = 0;
    // The callback counts changes; the mode starts at mode 1.
    ValuePerMode value { "noReturnBend", mode, [this] { ++changes; } };
};
}

using ValuePerModeTest = Fixture;

TEST_F (ValuePerModeTest, StartsFalseTrueTrue)
{
    EXPECT_FALSE (value.get (1));
    EXPECT_TRUE (value.get (2));
    EXPECT_TRUE (value.get (3));
    // 0 is not a mode, so it reads false.
    EXPECT_FALSE (value.get (0));
    EXPECT_FALSE (value.getForCurrentMode());

    mode->setMode (3);
    EXPECT_TRUE (value.getForCurrentMode());
}

TEST_F (ValuePerModeTest, ToggleChangesOnlyTheCurrentMode)
{
    mode->setMode (2);
    value.toggleForCurrentMode();
    EXPECT_FALSE (value.get (2));
    EXPECT_FALSE (value.get (1));
    EXPECT_TRUE (value.get (3));
    EXPECT_EQ (changes, 1);

    value.toggleForCurrentMode();
    EXPECT_TRUE (value.get (2));
    EXPECT_EQ (changes, 2);
}

TEST_F (ValuePerModeTest, SavesAndLoadsThreeKeys)
{
    mode->setMode (1);
    value.toggleForCurrentMode(); // true, true, true
    mode->setMode (3);
    value.toggleForCurrentMode(); // true, true, false

    Zel::Serializing::TreeSaver saver ("noReturnBend");
    value.reflect (saver);
    // One property per mode: the prefix followed by 1, 2 and 3.
    EXPECT_EQ (saver.tree.getNumProperties(), 3);
    EXPECT_TRUE ((bool) saver.tree["noReturnBend1"]);
    EXPECT_TRUE ((bool) saver.tree["noReturnBend2"]);
    EXPECT_FALSE ((bool) saver.tree["noReturnBend3"]);

    Zel::Audio::ParamHolder<ModeBoxParameter> otherMode { new ModeBoxParameter ("Mode", "Mode") };
    int otherChanges = 0;
    ValuePerMode other ("noReturnBend", otherMode, [&] { ++otherChanges; });
    int refreshed = 0;
    Zel::Events::ScopedCallback record;
    record.callback = [&] { ++refreshed; };
    other.listeners.add (record);

    Zel::Serializing::TreeLoader loader (saver.tree);
    other.reflect (loader);
    EXPECT_TRUE (other.get (1));
    EXPECT_TRUE (other.get (2));
    EXPECT_FALSE (other.get (3));
    // The load refreshed listeners once and did not count as a change.
    EXPECT_EQ (refreshed, 1);
    EXPECT_EQ (otherChanges, 0);
}

TEST_F (ValuePerModeTest, MissingKeyKeepsItsValue)
{
    juce::ValueTree tree ("noReturnBend");
    tree.setProperty ("noReturnBend1", true, nullptr);
    tree.setProperty ("noReturnBend3", false, nullptr);

    Zel::Serializing::TreeLoader loader (tree);
    value.reflect (loader);
    EXPECT_TRUE (value.get (1));
    // Mode 2 has no key in the tree, so it keeps its default true.
    EXPECT_TRUE (value.get (2));
    EXPECT_FALSE (value.get (3));
}

TEST_F (ValuePerModeTest, LoadOffTheMessageThreadCallsNobody)
{
    int refreshed = 0;
    Zel::Events::ScopedCallback record;
    record.callback = [&] { ++refreshed; };
    value.listeners.add (record);

    juce::ValueTree tree ("noReturnBend");
    tree.setProperty ("noReturnBend1", true, nullptr);

    std::thread other ([&] {
        Zel::Serializing::TreeLoader loader (tree);
        // The load runs on a worker thread.
        value.reflect (loader);
    });
    other.join();

    EXPECT_TRUE (value.get (1));
    // The value is loaded, but listeners are not told, since the load ran off the message thread.
    EXPECT_EQ (refreshed, 0);
}
