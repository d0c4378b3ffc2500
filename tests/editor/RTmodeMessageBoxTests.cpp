/*
 * Tests for RTmodeMessageBox, the two-line prompt shown in real-time mode. A ModelFixture in
 * realTime mode is given a sounding chord, a collected chord, the collecting-home flag, the
 * bend-ended flag and the pedal state. After model.refresh(), the static getMessage must name the
 * next step in the right colours, and the drawn box must put those colours in the expected bands
 * of its own opaque background.
 */
#include "editor/DisplayTestKit.h"
#include "gui/editor/RTmodeMessageBox.h"

#include <gtest/gtest.h>

using namespace DisplayTest;

namespace
{
// The two text colours as ARGB: grey for the locked-home status line, red for instructions.
const juce::Colour red (0xffeb4145), grey (0xff6f6f6f);
}

TEST (RTmodeMessageBox, TellsTheNextStepForEveryStateAndPedal)
{
    // Each row fixes the five inputs and gives the expected first line, its colour and the second
    // line; an empty second string means no second line is shown.
    const struct
    {
        bool home, collecting, target, bendEnded, pedal;
        const char* first;
        juce::Colour firstColour;
        const char* second;
    } cases[] = {
        { false, true, true, true, true, "RELEASE THE SUSTAIN PEDAL", red, "" },
        { false, true, true, true, false, "PLAY ANY CHORD", red, "" },
        { true, true, true, true, true, "NOW PRESS THE SUSTAIN PEDAL (OR) PITCH BEND UP", red, "TO LOCK THE HOME CHORD" },
        { true, false, false, true, true, "YOUR HOME CHORD IS LOCKED.", grey, "NOW PLAY ANY OTHER CHORD WHILE HOLDING THE SUSTAIN PEDAL" },
        { true, false, true, true, true, "PLAY ANY OTHER CHORD TO CONTINUE VELTRO CHORD BENDING (OR)", red, "RELEASE SUSTAIN TO STOP" },
        { true, false, true, false, true, "PITCH BEND UP/DOWN", red, "" },
        { true, false, true, true, false, "PLAY ANY OTHER CHORD TO CONTINUE VELTRO CHORD BENDING", red, "" },
        { true, false, true, false, false, "PITCH BEND UP/DOWN", red, "" },
        { true, false, false, true, false, "HOME CHORD IS LOCKED.", grey, "NOW PLAY ANY OTHER CHORD" },
        { true, false, false, false, false, "HOME CHORD IS LOCKED.", grey, "NOW PLAY ANY OTHER CHORD (OR) PITCH BEND UP/DOWN TO STOP" },
    };

    ModelFixture f;
    f.setMode (PlayMode::realTime);
    auto& lists = f.perf().rtLists;

    for (auto& c : cases)
    {
        lists.setSoundingChord (c.home ? notes ({ 60, 64, 67 }) : ChordNoteList());
        lists.setCollectedChord (c.target ? notes ({ 62, 65, 69 }) : ChordNoteList());
        lists.collectingHome = c.collecting;
        f.perf().bendEnded = c.bendEnded;
        f.pedal = c.pedal;
        // refresh must follow every input change so that getMessage reads the new state.
        f.model.refresh();

        const auto& message = RTmodeMessageBox::getMessage (f.model);
        EXPECT_EQ (message.first.text, c.first) << c.first;
        EXPECT_EQ (message.first.colour, c.firstColour) << c.first;
        EXPECT_EQ (message.second.text, c.second) << c.first;

        // Any second line that is present must be red.
        if (message.second.text.isNotEmpty())
            EXPECT_EQ (message.second.colour, red) << c.first;
    }
}

TEST (RTmodeMessageBox, DrawsItsLinesInTheirColoursOnItsOwnBackground)
{
    ModelFixture f;
    f.setMode (PlayMode::realTime);
    f.perf().rtLists.setSoundingChord (notes ({ 60, 64, 67 }));
    f.perf().rtLists.collectingHome = false;
    f.model.refresh();

    // The box takes the model by pointer and paints from it.
    RTmodeMessageBox box (&f.model);
    EXPECT_TRUE (box.isOpaque());

    for (float scale : { 1.0f, 4.0f })
    {
        // The design size is 536 x 61; the 4x size checks that the bands scale with it.
        box.setSize (juce::roundToInt (536 * scale), juce::roundToInt (61 * scale));
        const auto image = render (box);
        Snapshot::saveImage (image, "realtime-message-box-x" + juce::String ((int) scale));

        const auto w = (float) box.getWidth(), h = (float) box.getHeight();
        // The bands are fractions of the 61-pixel design height: the first line runs from 17 to 31
        // and the second from 34 to 48.
        const juce::Rectangle<int> firstLine (0, juce::roundToInt (h * 17 / 61), box.getWidth(), juce::roundToInt (h * 14 / 61));
        const juce::Rectangle<int> secondLine (0, juce::roundToInt (h * 34 / 61), box.getWidth(), juce::roundToInt (h * 14 / 61));

        // "HOME CHORD IS LOCKED." in grey, then the red instruction below it.
        EXPECT_GT (countPixels (image, firstLine, grey, 30), 20);
        // No red in the first band, so the status line is drawn in grey only.
        EXPECT_EQ (countPixels (image, firstLine, red, 30), 0);
        EXPECT_GT (countPixels (image, secondLine, red, 30), 20);
        // The top 10 design pixels and the left 19 must all be background 0xfff0f0f0 at zero
        // tolerance, so no text reaches these margins.
        EXPECT_EQ (countPixels (image, { 0, 0, box.getWidth(), juce::roundToInt (h * 10 / 61) }, juce::Colour (0xfff0f0f0), 0),
                   box.getWidth() * juce::roundToInt (h * 10 / 61));
        EXPECT_EQ (countPixels (image, { 0, 0, juce::roundToInt (w * 19 / 536), box.getHeight() }, juce::Colour (0xfff0f0f0), 0),
                   juce::roundToInt (w * 19 / 536) * box.getHeight());
    }
}
