/*
 * Tests for the Settings pop-up and its TargetRange bend-range box. SettingsRig builds Settings
 * over the processor's flags and a local showTranspose flag, with a plain component in the
 * counter's row and each callback adding one word to calls, so tests can check layout, click order
 * and close requests. Settings also runs on ticks: it follows flags changed elsewhere and asks to
 * close once another program is in front.
 */
#include "EditorTestKit.h"
#include "gui/editor/Settings.h"

#include <gtest/gtest.h>

using WidgetTest::tick;

using EditorTest::HostRecorder;

namespace
{
/** Settings on a processor's flags, with every callback counted. */
struct SettingsRig
{
    SettingsRig()
    {
        // Sized to the pop-up's 170 x 265 design so the rows sit at their design positions.
        settings.setSize (170, 265);
    }

    VeltroChordsProcessor processor;
    // Occupies the fourth row; Settings parents it and sets its help text.
    juce::Component counter;
    bool showTranspose = false;
    juce::StringArray calls;
    // Each flag is paired with the callback that runs after it is written, and the last callback
    // is the close request. The members above are declared first, so the flags and calls exist
    // when settings is built.
    Settings settings {
        &counter,
        &processor.state.duplicateNotesNearby, [this] { calls.add ("distribute"); },
        &showTranspose, [this] { calls.add ("transpose"); },
        &processor.state.helpTrayVisiblity, [this] { calls.add ("tray"); },
        &processor.state.chordNameVisibility, [this] { calls.add ("names"); },
        &processor.state.params,
        [this] { calls.add ("close"); }
    };
};
} // namespace

TEST (Settings, RowsStackInTheirOrderOnTheDropUpPicture)
{
    SettingsRig rig;
    auto& s = rig.settings;
    EXPECT_EQ (s.getName(), "Settings");
    EXPECT_TRUE (s.getWantsKeyboardFocus());

    struct Row
    {
        juce::Component* row;
        const char* caption;
        int y;
    };

    // Rows are 158 x 40 at x 6, stepped 41 pixels down from y 6: 6, 47, 88, 129, 170 and 211.
    const Row rows[] = {
        { &s.getChordNamesRow(), "Show Chord Names", 6 },
        { &s.getShowTransposeRow(), "Show Transpose", 47 },
        { &s.getHelpTrayRow(), "Show Help Tray", 88 },
        { &rig.counter, nullptr, 129 },
        { &s.getDistributeRow(), "Distribute Notes", 170 },
        { &s.getBendRangeBox(), nullptr, 211 },
    };

    for (const auto& row : rows)
    {
        EXPECT_EQ (row.row->getParentComponent(), &s);
        EXPECT_TRUE (row.row->isVisible());
        EXPECT_EQ (row.row->getBoundsInParent(), juce::Rectangle<int> (6, row.y, 158, 40)) << row.y;

        if (row.caption != nullptr)
            EXPECT_EQ (row.row->getName(), row.caption);
    }

    // Back to front: picture, then the rows in their order of construction.
    auto& children = s.getChildren();
    // Seven children: the background picture plus the six rows.
    ASSERT_EQ (children.size(), 7);
    EXPECT_EQ (children[0]->getName(), "SettingsDropUpMenu.png");
    EXPECT_EQ (children[2], &rig.counter);
    EXPECT_EQ (children[6], &s.getBendRangeBox());

    EXPECT_EQ (rig.counter.getHelpText(), ">1^1Global Transpose ^2- Transposes every chord globally");
    EXPECT_TRUE (s.getChordNamesRow().getHelpText().isEmpty());
    const auto distributeHelp = s.getDistributeRow().getHelpText();
    EXPECT_TRUE (distributeHelp.contains ("along with a host to make bending from one note to multi notes possible."));
    EXPECT_FALSE (distributeHelp.containsIgnoreCase ("Ableton"));

    // The pop-up's text scales with its height: 15 pixels at the design height.
    auto& lnf = dynamic_cast<PluginLnF&> (s.getLookAndFeel());
    // The look and feel's UI scale tracks the height: 15 at 265, and doubling the height to 530
    // gives 30.
    EXPECT_FLOAT_EQ (lnf.getUIScale(), 15.0f);
    s.setSize (340, 530);
    EXPECT_FLOAT_EQ (lnf.getUIScale(), 30.0f);
}

TEST (Settings, EachRowWritesItsFlagThenRunsItsCallbackAndFollowsTheFlag)
{
    SettingsRig rig;
    auto& state = rig.processor.state;

    // Clicked in a different order from the row layout, so the calls list shows that callbacks run
    // in click order.
    rig.settings.getHelpTrayRow().getToggle().triggerClick();
    rig.settings.getDistributeRow().getToggle().triggerClick();
    rig.settings.getShowTransposeRow().getToggle().triggerClick();
    rig.settings.getChordNamesRow().getToggle().triggerClick();
    // Pending messages and a tick run before the checks, so any deferred work has happened.
    ToolkitTest::dispatchPendingMessages();
    tick();

    EXPECT_FALSE (state.helpTrayVisiblity);
    EXPECT_TRUE (state.duplicateNotesNearby.load());
    EXPECT_TRUE (rig.showTranspose);
    EXPECT_FALSE (state.chordNameVisibility);
    EXPECT_EQ (rig.calls.joinIntoString (" "), "tray distribute transpose names");

    // A state load elsewhere moves the switch within a tick, and runs no callback.
    state.helpTrayVisiblity = true;
    tick();
    EXPECT_TRUE (rig.settings.getHelpTrayRow().getToggle().getToggleState());
    // Still four: following the flag moves the toggle without running the tray callback.
    EXPECT_EQ (rig.calls.size(), 4);
}

TEST (Settings, ClosesOnceWhenAnotherProgramIsInFront)
{
    SettingsRig rig;
    bool ours = true;
    rig.settings.isForegroundOurs = [&] { return ours; };

    // Two ticks with our program in front request nothing.
    tick (2);
    EXPECT_TRUE (rig.calls.isEmpty());

    ours = false;
    // Three ticks with another program in front yield one close call, not one per tick.
    tick (3);
    EXPECT_EQ (rig.calls.joinIntoString (" "), "close");
}

TEST (TargetRange, PickingSetsTheRangeBetweenBeginAndEndAndAutomationMovesTheBox)
{
    VeltroChordsProcessor processor;
    auto& parameter = *processor.state.params.bendRange;
    TargetRange range (parameter);
    range.setSize (158, 40);
    auto& box = range.getBox();

    EXPECT_EQ (range.getName(), "TargetRange");
    EXPECT_EQ (box.getName(), "TargetRange");
    EXPECT_EQ (range.getHelpText(), TargetRange::helpText);
    // Four choices, with item ids 1 to 4 equal to choice index plus one.
    ASSERT_EQ (box.getNumItems(), 4);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (box.getItemText (i), TargetRangeParameter::getChoiceNames()[i]);
        EXPECT_EQ (box.getItemId (i), i + 1);
    }

    EXPECT_EQ (box.getSelectedId(), 4); // "48"

    // HostRecorder logs the begin, value and end notifications that the parameter sends to a host.
    HostRecorder host (parameter);
    box.setSelectedId (2, juce::sendNotificationSync); // "12"
    EXPECT_EQ (parameter.getIndex(), 1);
    // Id 2 is index 1, which is 1/3 on the normalised 0 to 1 scale over four choices and is
    // printed as 0.33.
    EXPECT_EQ (host.events.joinIntoString (", "), "begin, value 0.33, end");

    // Host automation: the box follows within a tick, and sets nothing back.
    host.events.clear();
    // Index 2 is set through the host path; the events from this call are cleared so that only
    // what the tick causes is checked.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (2.0f));
    host.events.clear();
    tick();
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_TRUE (host.events.isEmpty());

    // Re-picking the current item sends only the gesture.
    box.setSelectedId (3, juce::dontSendNotification);
    // Calling onChange by hand with the selection unchanged sends begin and end but no value.
    box.onChange();
    EXPECT_EQ (host.events.joinIntoString (", "), "begin, end");
}
