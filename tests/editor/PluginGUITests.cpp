/*
 * Tests for the main plugin panel, PluginGUI, mostly driven through an OpenEditor fixture that
 * builds a processor and an editor and exposes the panel and its named children. The tests check
 * the scaled layout against a 942 x 390 design, the back-to-front stacking, the background picture
 * chosen by width and mode, the slots' help text in real-time mode, the settings pop-up's opening,
 * closing and row effects, the alt-right-click MIDI monitor, and the chord name display. Changes
 * made on the processor are checked after tick(), and deferred deletes after
 * dispatchPendingMessages(), so each test runs these before its checks.
 */
#include "EditorTestKit.h"

#include <gtest/gtest.h>

using EditorTest::boundsIn;
using EditorTest::OpenEditor;
using ToolkitTest::dispatchPendingMessages;
using ToolkitTest::tick;
using VC::PluginGUI;

namespace
{
/** Counts the mouse presses that reach a component. */
struct PressCounter : juce::MouseListener
{
    // Counts each press whatever its button or modifiers; the event itself is ignored.
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

// Alt held with the right button is the combination that opens and closes the monitor below; a
// right click alone and alt with a left click both leave it shut.
const juce::ModifierKeys altRight { juce::ModifierKeys::altModifier | juce::ModifierKeys::rightButtonModifier };
} // namespace

TEST (PluginGUI, LaysOutEveryChildOnItsDesignRectangleAtAnyWidth)
{
    struct Row
    {
        const char* name;
        juce::Rectangle<float> design;
    };

    // Each rectangle is in the 942 x 390 design space; the child's bounds in the panel must equal
    // it scaled by panel width / 942 across and panel height / 390 down.
    const Row rows[] = {
        { "SoundPresetSelectionComp", { 222, 24, 147, 30 } },
        { "ChordPresetSelectionComp", { 457, 24, 147, 30 } },
        { "settingsPopup", { 764, 97, 170, 265 } },
        { "ChordLearnButton", { 648, 24, 66, 30 } },
        { "ChordClearButton", { 731, 24, 66, 30 } },
        { "creditsButton", { 821, 27, 94, 21 } },
        { "monitorButton", { 19, 20, 122, 37 } },
        { "InputWheelSection", { 1, 78, 59, 311 } },
        { "ModeButtons", { 821, 94, 100, 126 } },
        { "noLastButton", { 821, 252, 100, 30 } },
        { "noReturnButton", { 821, 300, 100, 30 } },
        { "settingsButton", { 815, 347, 100, 42 } },
        { "KeyboardPort", { 80, 293, 698, 76 } },
        { "MainChordSliderSection", { 82, 97, 697, 94 } },
        { "ChordHoldersWindow", { 57, 200, 744, 92 } },
        { "background", { 0, 0, 942, 390 } },
    };

    // 1.0 is the design size; 1.3 and 2.0 show that positions scale rather than stay fixed.
    for (auto multiplier : { 1.0, 1.3, 2.0 })
    {
        // The multiplier is set on the processor state before the editor opens, so the panel is
        // built at that scale from the start.
        OpenEditor open ([=] (VeltroChordsProcessor& p) { p.state.pluginGUIWidthMultiplier = multiplier; });
        auto& panel = *open.panel();
        // Scales come from the panel's actual size: a 1884-wide panel gives sx = 2, so
        // ModeButtons' design x of 821 is expected at 1642.
        const auto sx = panel.getWidth() / 942.0f, sy = panel.getHeight() / 390.0f;

        for (const auto& row : rows)
        {
            auto* child = EditorTest::findByName (panel, row.name);
            ASSERT_NE (child, nullptr) << row.name;
            // Only direct children pass; a match nested deeper in the tree fails here.
            ASSERT_EQ (child->getParentComponent(), &panel) << row.name;

            const auto expected = juce::Rectangle<float> (row.design.getX() * sx, row.design.getY() * sy,
                                                          row.design.getWidth() * sx, row.design.getHeight() * sy);
            // Bounds are taken in panel coordinates, so sub-pixel placement is compared within
            // 0.01 pixel.
            const auto actual = boundsIn (panel, *child);
            EXPECT_NEAR (actual.getX(), expected.getX(), 0.01f) << row.name << " at " << multiplier;
            EXPECT_NEAR (actual.getY(), expected.getY(), 0.01f) << row.name << " at " << multiplier;
            // Right and bottom edges are checked along with the origin, so an error in width or
            // height shows up too.
            EXPECT_NEAR (actual.getRight(), expected.getRight(), 0.01f) << row.name << " at " << multiplier;
            EXPECT_NEAR (actual.getBottom(), expected.getBottom(), 0.01f) << row.name << " at " << multiplier;
        }
    }
}

TEST (PluginGUI, ChildrenStackBackToFrontWithThePopUpHidden)
{
    OpenEditor open;
    auto& panel = *open.panel();

    juce::StringArray names;

    // getChildren is ordered back to front, so the joined names give the z-order.
    for (auto* c : panel.getChildren())
        names.add (c->getName());

    // settingsPopup sits just behind settingsButton, so the button stays in front of the open
    // pop-up and can close it.
    EXPECT_EQ (names.joinIntoString (" "),
               "background ChordHoldersWindow ModeButtons ChordPresetSelectionComp SoundPresetSelectionComp "
               "noReturnButton noLastButton InputWheelSection MainChordSliderSection KeyboardPort ChordLearnButton "
               "ChordClearButton creditsButton monitorButton settingsPopup settingsButton");

    EXPECT_EQ (panel.getName(), "PluginGUI");
    EXPECT_FALSE (open.child ("settingsPopup").isVisible());
    // No Settings component exists until the button is clicked; the pop-up container exists but is
    // hidden.
    EXPECT_EQ (panel.getSettings(), nullptr);
    EXPECT_FALSE (open.child ("creditsButton").getWantsKeyboardFocus());
    EXPECT_FALSE (open.child ("monitorButton").getWantsKeyboardFocus());
    // Help strings keep their leading markup verbatim; the credits button's text is that markup
    // followed only by spaces.
    EXPECT_EQ (open.child ("settingsButton").getHelpText(),
               ">1^1Settings Button ^2- Click here to bring up the settings pop up menu");
    EXPECT_EQ (open.child ("creditsButton").getHelpText(), ">1^1     ");
}

TEST (PluginGUI, BackgroundFollowsWidthAndMode)
{
    struct Case
    {
        int width, mode;
        const char* picture;
    };

    // Width thresholds are multiples of 942: below 942 gives W942, 942 to 1883 gives W1884, 1884
    // to 2825 gives W2826, and 2826 and above, 5000 included, gives W3768. Mode 2 uses the Veltro
    // set; modes 1 and 3 share the plain set.
    const Case cases[] = {
        { 941, 2, "MainFrameStaticVeltroW942.png" },
        { 942, 2, "MainFrameStaticVeltroW1884.png" },
        { 1883, 2, "MainFrameStaticVeltroW1884.png" },
        { 1884, 2, "MainFrameStaticVeltroW2826.png" },
        { 2825, 2, "MainFrameStaticVeltroW2826.png" },
        { 2826, 2, "MainFrameStaticVeltroW3768.png" },
        { 600, 1, "MainFrameStaticW942.png" },
        { 942, 1, "MainFrameStaticW1884.png" },
        { 942, 3, "MainFrameStaticW1884.png" },
        { 1884, 3, "MainFrameStaticW2826.png" },
        { 5000, 1, "MainFrameStaticW3768.png" },
    };

    // backgroundImageFor is static, so the table is checked without building a panel.
    for (const auto& c : cases)
        EXPECT_EQ (PluginGUI::backgroundImageFor (c.width, c.mode), c.picture) << c.width << " " << c.mode;

    // The panel switches pictures with the mode within one tick, at the same width.
    VeltroChordsProcessor processor;
    // Built directly rather than through OpenEditor, with empty extra arguments, so the test sets
    // the panel's size by hand.
    PluginGUI panel (processor, {}, {});
    panel.setSize (941, 390);
    EXPECT_EQ (panel.getBackgroundImageName(), "MainFrameStaticW942.png");

    // The panel picks up the mode change by the next tick.
    processor.state.params.mode->setMode (2);
    tick();
    EXPECT_EQ (panel.getBackgroundImageName(), "MainFrameStaticVeltroW942.png");

    // A resize picks the new picture at once, with no tick needed.
    panel.setSize (942, 390);
    EXPECT_EQ (panel.getBackgroundImageName(), "MainFrameStaticVeltroW1884.png");
    auto* background = dynamic_cast<juce::ImageComponent*> (EditorTest::findByName (panel, "background"));
    ASSERT_NE (background, nullptr);
    // The loaded image's pixel width matches the number in its file name.
    EXPECT_EQ (background->getImage().getWidth(), 1884);

    processor.state.params.mode->setMode (1);
    tick();
    EXPECT_EQ (panel.getBackgroundImageName(), "MainFrameStaticW1884.png");
}

TEST (PluginGUI, RealTimeModeAsksToSwitchModeInTheSlotsHelp)
{
    VeltroChordsProcessor processor;
    // The mode is set before construction, so the help text must be right from the first moment,
    // not only after an update.
    processor.state.params.mode->setMode (3);
    PluginGUI panel (processor, {}, {});
    auto* slots = EditorTest::findByName (panel, "ChordHoldersWindow");
    ASSERT_NE (slots, nullptr);

    EXPECT_EQ (slots->getHelpText(), PluginGUI::realTimeSlotsHelp);

    // Switching away and back checks that the update works in both directions, each within a tick.
    processor.state.params.mode->setMode (2);
    tick();
    EXPECT_EQ (slots->getHelpText(), PluginGUI::chordSlotsHelp);

    processor.state.params.mode->setMode (3);
    tick();
    EXPECT_EQ (slots->getHelpText(), PluginGUI::realTimeSlotsHelp);
}

TEST (PluginGUI, SettingsButtonTogglesThePopUpAboveTheButton)
{
    OpenEditor open;
    auto& panel = *open.panel();
    auto& button = open.child ("settingsButton");

    // The first click creates a Settings component inside the pop-up container and shows the
    // container.
    open.click (button);
    auto* settings = panel.getSettings();
    ASSERT_NE (settings, nullptr);
    auto& popup = open.child ("settingsPopup");
    EXPECT_TRUE (popup.isVisible());
    EXPECT_EQ (settings->getParentComponent(), &popup);
    // Settings fills the pop-up at the origin at its design size, the same 170 x 265 as the
    // settingsPopup design rectangle at scale 1.
    EXPECT_EQ (settings->getBounds(), juce::Rectangle<int> (0, 0, 170, 265));
    // The button has a higher index, so it is in front of the pop-up and the second click reaches
    // it.
    EXPECT_GT (panel.getChildren().indexOf (&button), panel.getChildren().indexOf (&popup));

    // A SafePointer turns null once its component is deleted, which lets the test see the deferred
    // deletion.
    juce::Component::SafePointer<juce::Component> closed (settings);
    open.click (button);
    // The panel drops its pointer and hides the container at once, but the component itself is
    // gone only after pending messages run.
    EXPECT_EQ (panel.getSettings(), nullptr);
    EXPECT_FALSE (popup.isVisible());
    dispatchPendingMessages();
    EXPECT_EQ (closed.getComponent(), nullptr);
}

TEST (PluginGUI, PopUpClosesOnClicksElsewhereButNotInside)
{
    OpenEditor open;
    auto& panel = *open.panel();
    auto& slots = dynamic_cast<ChordHoldersWindow&> (open.child ("ChordHoldersWindow"));
    auto& firstSlot = slots.getHolder (0).getHitBox();
    // A listener on the first slot's hit box shows that a click which closes the pop-up still
    // reaches the slot.
    PressCounter slotPresses;
    firstSlot.addMouseListener (&slotPresses, false);

    // Inside the pop-up: it stays open and the row acts.
    open.click (open.child ("settingsButton"));
    auto* settings = panel.getSettings();
    ASSERT_NE (settings, nullptr);
    // This toggle starts on and the click turns it off; a click inside the pop-up must not count
    // as an outside click.
    open.click (settings->getChordNamesRow().getToggle());
    EXPECT_EQ (panel.getSettings(), settings);
    EXPECT_FALSE (open.processor.state.chordNameVisibility);

    // On a chord slot: it closes, and the slot still gets the click.
    open.click (firstSlot);
    EXPECT_EQ (panel.getSettings(), nullptr);
    EXPECT_EQ (slotPresses.presses, 1);

    // On the panel's bare background, and on another control.
    for (auto* target : { &open.child ("background"), &open.child ("KeyboardPort") })
    {
        // Reopened each round because the previous round's click closed it.
        open.click (open.child ("settingsButton"));
        ASSERT_NE (panel.getSettings(), nullptr);
        open.click (*target);
        EXPECT_EQ (panel.getSettings(), nullptr) << target->getName();
    }

    // A hidden panel (a live resize) closes it too.
    open.click (open.child ("settingsButton"));
    ASSERT_NE (panel.getSettings(), nullptr);
    // Showing the resize snapshot hides the panel, which closes the pop-up; normal view is then
    // restored for the rest of the test.
    open.editor->showResizeSnapshot (true);
    EXPECT_EQ (panel.getSettings(), nullptr);
    open.editor->showResizeSnapshot (false);

    // Removed before slotPresses goes out of scope, so the hit box keeps no listener pointing at a
    // destroyed object.
    firstSlot.removeMouseListener (&slotPresses);
}

TEST (PluginGUI, PopUpClosesWithinATickWhenAnotherProgramComesToTheFront)
{
    OpenEditor open;
    auto& panel = *open.panel();
    open.click (open.child ("settingsButton"));
    auto* settings = panel.getSettings();
    ASSERT_NE (settings, nullptr);

    bool ours = true;
    // isForegroundOurs can be replaced, so the test decides which program is in front without real
    // windows.
    settings->isForegroundOurs = [&] { return ours; };

    // Another window of the host: stays.
    tick (3);
    // Several ticks with our program in front leave the same pop-up open.
    EXPECT_EQ (panel.getSettings(), settings);

    juce::Component::SafePointer<juce::Component> closed (settings);
    ours = false;
    // A single tick after the foreground changes is enough to close it.
    tick();
    EXPECT_EQ (panel.getSettings(), nullptr);
    tick(); // a tick before the deferred delete does nothing more
    dispatchPendingMessages();
    EXPECT_EQ (closed.getComponent(), nullptr);

    // A new pop-up opens as usual afterwards.
    open.click (open.child ("settingsButton"));
    // Closing by foreground leaves the panel ready, so a normal click opens a fresh pop-up.
    EXPECT_NE (panel.getSettings(), nullptr);
}

TEST (PluginGUI, SettingsRowsActAndReachTheSavedState)
{
    OpenEditor open;
    auto& processor = open.processor;
    auto& panel = *open.panel();
    // The saved state is captured before any clicks, so the later checks show that the row clicks
    // themselves reach what a host would save.
    processor.savedState.captureNow();

    open.click (open.child ("settingsButton"));
    auto* settings = panel.getSettings();
    ASSERT_NE (settings, nullptr);

    // "Show Help Tray" off: the editor shrinks to the 390 design height.
    open.click (settings->getHelpTrayRow().getToggle());
    EXPECT_FALSE (processor.state.helpTrayVisiblity);
    // With the tray hidden, the editor is just the panel's 390 design height, and its width stays
    // 942.
    EXPECT_EQ (open.editor->getHeight(), 390);
    EXPECT_EQ (open.editor->getWidth(), 942);

    // "Distribute Notes": every chord is revoiced and the chord preset is modified.
    processor.state.chords.getLive().slotAt (0).setNotes ({ 60, 64, 67 });
    // The flag is cleared first, so a dirty preset afterwards can only come from the distribute
    // toggle.
    processor.state.chordPreset.state.setDirty (false);
    open.click (settings->getDistributeRow().getToggle());
    EXPECT_TRUE (processor.state.duplicateNotesNearby.load());
    EXPECT_TRUE (processor.state.chordPreset.state.isDirty());
    // A non-empty playedVoicing shows that the slot was revoiced.
    EXPECT_FALSE (processor.state.chords.getLive().slotAt (0).playedVoicing.empty());

    auto saved = EditorTest::stateAHostWouldSave (processor);
    ASSERT_NE (saved, nullptr);
    // Each default passed to getBoolAttribute is the opposite of the expected value, so a missing
    // attribute fails the check.
    EXPECT_FALSE (saved->getChildByName ("helpTrayVisiblity")->getBoolAttribute ("value", true));
    EXPECT_TRUE (saved->getChildByName ("duplicateNotesNearby")->getBoolAttribute ("value", false));

    // "Show Chord Names" is saved as well; "Show Transpose" belongs to the panel only.
    open.click (settings->getChordNamesRow().getToggle());
    saved = EditorTest::stateAHostWouldSave (processor);
    ASSERT_NE (saved, nullptr);
    EXPECT_FALSE (saved->getChildByName ("chordNameVisibility")->getBoolAttribute ("value", true));

    open.click (settings->getShowTransposeRow().getToggle());
    EXPECT_TRUE (settings->getShowTransposeRow().getToggle().getToggleState());
}

TEST (PluginGUI, AltRightClickOnTheMonitorSpotTogglesTheMidiMonitor)
{
    OpenEditor open;
    auto& panel = *open.panel();
    auto& spot = open.child ("monitorButton");

    // A right click without alt, and alt with a left click, both leave the monitor closed.
    open.click (spot, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (panel.getMidiMonitor(), nullptr);
    open.click (spot, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (panel.getMidiMonitor(), nullptr);

    // Opening the monitor also enables monitoring in the processor; closing it disables monitoring
    // again.
    open.click (spot, altRight);
    ASSERT_NE (panel.getMidiMonitor(), nullptr);
    EXPECT_TRUE (open.processor.monitorEnabled.load());
    open.click (spot, altRight);
    EXPECT_EQ (panel.getMidiMonitor(), nullptr);
    EXPECT_FALSE (open.processor.monitorEnabled.load());

    // Its own close button asks the panel, which deletes it later.
    open.click (spot, altRight);
    ASSERT_NE (panel.getMidiMonitor(), nullptr);
    // Stands in for the monitor window's close button; the panel drops it only once pending
    // messages have run.
    panel.getMidiMonitor()->userTriedToCloseWindow();
    ToolkitTest::dispatchPendingMessages();
    EXPECT_EQ (panel.getMidiMonitor(), nullptr);

    // An open monitor goes with the panel.
    open.click (spot, altRight);
    // The test ends with the monitor open, so the fixture's teardown must destroy it along with
    // the panel.
    EXPECT_NE (panel.getMidiMonitor(), nullptr);
}

TEST (PluginGUI, TheNameDisplayFollowsTheSoundingChordWithinATick)
{
    OpenEditor open;
    auto& processor = open.processor;
    auto& live = processor.state.chords.getLive();
    live.slotAt (0).setNotes ({ 48, 52, 55 });
    // notifyChanged publishes the edited slot, and the tick lets the display catch up before the
    // first check.
    live.notifyChanged (true);
    tick();

    auto& names = dynamic_cast<MainChordSliderSection&> (open.child ("MainChordSliderSection")).getNameDisplay();
    // Nothing is reported as sounding yet, so the name display is empty even though slot 0 holds a
    // chord.
    EXPECT_TRUE (names.getCurrentNameComp().getBaseText().isEmpty());

    // The engine reports the first slot's chord sounding.
    auto& performance = processor.state.params.performance;
    // Fakes the engine's status report: the sounding trigger, a chord sounding flag and a bumped
    // statusCount.
    performance.soundingTrigger = live.slotAt (0).triggerNote;
    performance.chordSounding = true;
    ++performance.statusCount;
    tick();

    const auto& model = open.panel()->getDisplayModel();
    EXPECT_FALSE (model.getCurrentName().isEmpty());
    // The component's base text only has to be a prefix of the model's name, so any extra text the
    // model adds does not fail the check.
    EXPECT_TRUE (model.getCurrentName().startsWith (names.getCurrentNameComp().getBaseText()));
    EXPECT_FALSE (names.getCurrentNameComp().getBaseText().isEmpty());
}
