/*
 * Tests ModeButtons, a column of three ParameterChoiceButtons bound to the processor's
 * ModeBoxParameter. It checks their captions, layout and help text, and the host gesture each
 * click sends. It checks that a button destroyed mid-press still ends its gesture, and that host
 * changes recolour the column only on the next tick. ValuePerModeButton is tested too: it flips a
 * flag for the current mode only and redraws whenever the mode changes. Posted repaints must not
 * outlive it.
 */
#include "EditorTestKit.h"
#include "gui/editor/ModeButtons.h"

#include <gtest/gtest.h>

#include <thread>

using WidgetTest::mouseEventFor;
using WidgetTest::render;
using WidgetTest::tick;

using EditorTest::HostRecorder;

namespace
{
/** A processor's "Mode" parameter and switches, and the column on it at its design size. */
struct ModeRig
{
    ModeRig()
    {
        buttons.setSize (100, 126);
    }

    // Reads the processor, which works in the member initialiser below only because the processor
    // is declared first.
    ModeBoxParameter& mode() { return *processor.state.params.mode; }

    // The gesture begins on mouse-down and the selection with its end comes on mouse-up, so both
    // events are sent.
    void clickMode (int m)
    {
        auto& b = buttons.getButton (m);
        b.mouseDown (mouseEventFor (b));
        b.mouseUp (mouseEventFor (b));
    }

    VeltroChordsProcessor processor;
    ModeButtons buttons { mode() };
};
} // namespace

TEST (ModeButtons, ColumnOfThreeButtonsWithCaptionsAndHelp)
{
    ModeRig rig;
    EXPECT_EQ (rig.buttons.getName(), "ModeButtons");

    struct Row
    {
        int mode;
        const char* caption;
        juce::Rectangle<int> bounds;
        const char* helpStart;
    };

    // The buttons are 30 high at y 0, 48 and 96, leaving 18-pixel gaps between them. Their order
    // among the children matches their mode number.
    const Row rows[] = {
        { 1, "FIXED", { 0, 0, 100, 30 }, ">1^1Fixed Mode ^2- A simple mode" },
        { 2, "VELTRO", { 0, 48, 100, 30 }, ">1^1Veltro Mode ^2- This mode allows you to bend between all chords freely. Play" },
        { 3, "REAL TIME", { 0, 96, 100, 30 }, ">1^1Real-time Mode ^2- Play a chord" },
    };

    for (const auto& row : rows)
    {
        auto& b = rig.buttons.getButton (row.mode);
        EXPECT_EQ (b.getCaption().getText(), row.caption);
        EXPECT_EQ (b.getBoundsInParent(), row.bounds) << row.caption;
        EXPECT_TRUE (b.getHelpText().startsWith (row.helpStart)) << row.caption;
        EXPECT_EQ (rig.buttons.getChildren().indexOf (&b), row.mode - 1);
    }
}

TEST (ModeButtons, ClickSelectsBetweenBeginAndEndAndTheSelectedOneSendsOnlyTheGesture)
{
    ModeRig rig;
    HostRecorder host (rig.mode());

    rig.clickMode (3);
    EXPECT_EQ (rig.mode().getCurrentValue(), 3);
    // The host sees normalised values: mode 3 sends 1.00 and mode 2 sends 0.50.
    EXPECT_EQ (host.events.joinIntoString (", "), "begin, value 1.00, end");

    host.events.clear();
    rig.clickMode (3);
    EXPECT_EQ (rig.mode().getCurrentValue(), 3);
    // Clicking the mode that is already selected still brackets a gesture, but sends no value.
    EXPECT_EQ (host.events.joinIntoString (", "), "begin, end");

    host.events.clear();
    rig.clickMode (2);
    EXPECT_EQ (rig.mode().getCurrentValue(), 2);
    EXPECT_EQ (host.events.joinIntoString (", "), "begin, value 0.50, end");
}

TEST (ModeButtons, ButtonDestroyedWhilePressedEndsItsGesture)
{
    VeltroChordsProcessor processor;
    auto& mode = *processor.state.params.mode;
    HostRecorder host (mode);

    {
        ParameterChoiceButton button ("VELTRO", mode, 2);
        button.setSize (100, 30);
        button.mouseDown (mouseEventFor (button));
        // The button is destroyed while still pressed, with no mouse-up ever sent.
        EXPECT_TRUE (button.isPressed());
    }

    EXPECT_EQ (host.events.joinIntoString (", "), "begin, end");
    // No value was sent, so the mode stays at 1, the starting mode.
    EXPECT_EQ (mode.getCurrentValue(), 1);
}

TEST (ModeButtons, HostAutomationRecoloursWithinOneTick)
{
    ModeRig rig;
    auto colourOf = [&] (int m) {
        return rig.buttons.getButton (m).getCaption().findColour (juce::Label::textColourId).getARGB();
    };

    EXPECT_EQ (colourOf (1), ParameterChoiceButton::selectedText);
    EXPECT_EQ (colourOf (2), ParameterChoiceButton::idleText);

    rig.mode().setMode (2);
    // The buttons learn of host changes on the timer, so colours lag until the next tick.
    EXPECT_EQ (colourOf (2), ParameterChoiceButton::idleText); // not before the tick
    tick();
    EXPECT_EQ (colourOf (1), ParameterChoiceButton::idleText);
    EXPECT_EQ (colourOf (2), ParameterChoiceButton::selectedText);
    EXPECT_EQ (colourOf (3), ParameterChoiceButton::idleText);

    // The selected button is filled orange, the others leave the panel's face showing.
    const auto image = render (rig.buttons);
    // (50, 50) lies inside the VELTRO button (y 48 to 78). (3, 15) and (3, 111) lie inside the
    // FIXED and REAL TIME buttons, which draw nothing there.
    EXPECT_TRUE (WidgetTest::pixelNear (image, 50, 50, juce::Colour (ParameterChoiceButton::selectedFill)));
    EXPECT_EQ (image.getPixelAt (3, 15).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (3, 111).getAlpha(), 0);
}

TEST (ValuePerModeButton, FlipsOnlyTheCurrentModesFlagAndShowsEachModesOwn)
{
    VeltroChordsProcessor processor;
    auto& state = processor.state;
    state.params.mode->setMode (2);

    ValuePerModeButton button ("NO RETURN", state.noReturnBend);
    button.setSize (100, 30);

    const auto outlined = [&] {
        // The button counts as outlined when more than 50 of the 200 pixels in its top two rows
        // carry the outline colour.
        return WidgetTest::countPixels (render (button), { 0, 0, 100, 2 }, juce::Colour (ValuePerModeButton::outlineColour)) > 50;
    };

    // Fresh switches: off in FIXED, on in VELTRO and REAL TIME.
    EXPECT_TRUE (outlined());
    button.mouseDown (mouseEventFor (button));
    button.mouseUp (mouseEventFor (button));
    // The click in mode 2 turns off only mode 2's flag; mode 3 keeps its default, on.
    EXPECT_FALSE (state.noReturnBend.get (2));
    EXPECT_FALSE (state.noReturnBend.get (1));
    EXPECT_TRUE (state.noReturnBend.get (3));
    EXPECT_FALSE (outlined());

    state.params.mode->setMode (1);
    EXPECT_FALSE (outlined());
    state.params.mode->setMode (3);
    EXPECT_TRUE (outlined());
}

TEST (ValuePerModeButton, ALoadedStateRepaintsItWithoutLeavingAJobBehind)
{
    VeltroChordsProcessor processor;
    auto& noLast = processor.state.noLastBend;

    // The listeners run after a load, on the message thread or (through other
    // callers) on another: either way nothing posted may reach a deleted button.
    auto button = std::make_unique<ValuePerModeButton> ("NO LAST", noLast);
    button->setSize (100, 30);
    // Listeners are called once on the message thread and once on another thread, so repaints may
    // be posted from both.
    noLast.listeners.callAll();
    std::thread other ([&] { noLast.listeners.callAll(); });
    other.join();
    // The button is deleted before the posted work runs; dispatching afterwards must not reach it.
    button.reset();

    ToolkitTest::dispatchPendingMessages();
    noLast.listeners.callAll(); // unsubscribed with the button
}
