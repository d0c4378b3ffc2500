/*
 * Tests for TriggeredNotesSliderDisplay's geometry, colours and painting, driven by a
 * ModelFixture. The display maps pitch to x over 60 equal steps starting at note 36, and the wheel
 * value from 0 to 16383, with 8192 at the centre, to dot height and colour. getDotArea,
 * getTargetArea and getDotColour expose that mapping, so the tests check it directly before
 * checking the rendered pixels.
 */
#include "editor/DisplayTestKit.h"
#include "gui/editor/ChordColours.h"
#include "gui/editor/TriggeredNotesSliderDisplay.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace DisplayTest;
using Display = TriggeredNotesSliderDisplay;

TEST (TriggeredNotesSliderDisplay, NotesOutsideTheSpanStayAtItsEdges)
{
    ModelFixture f;
    Display display (f.model);

    for (int width : { 697, 2788 })
    {
        // The height keeps the 697 x 56 design ratio; 2788 is four times the design width.
        display.setSize (width, width * 56 / 697);
        const auto w = (float) width;
        // Sixty equal steps span the width; at 697 one step is about 11.6 pixels.
        const auto step = w / 60.0f;
        // Note 36 at the wheel centre marks the left edge for dots, and the up-lane circle marks
        // it for targets; the down-lane circles below must share the same x.
        const auto leftDot = display.getDotArea (36.0f, 8192).getX();
        const auto leftCircle = display.getTargetArea (36, true).getX();

        for (float n : { 36.0f, 35.5f, 24.0f, 0.0f, -5.0f })
            EXPECT_FLOAT_EQ (display.getDotArea (n, 8192).getX(), leftDot) << n;

        for (int p : { 36, 30, 0 })
            EXPECT_FLOAT_EQ (display.getTargetArea (p, false).getX(), leftCircle) << p;

        // Notes from 95 upwards are held in the last step, at w - step.
        for (float n : { 95.0f, 96.0f, 127.0f, 200.0f })
            EXPECT_FLOAT_EQ (display.getDotArea (n, 8192).getX(), w - step) << n;

        for (int p : { 95, 108, 127 })
            EXPECT_FLOAT_EQ (display.getTargetArea (p, true).getX(), w - step) << p;

        // Within the span one semitone is one step, circles and dots centred alike.
        EXPECT_NEAR (display.getDotArea (61.0f, 8192).getCentreX() - display.getDotArea (60.0f, 8192).getCentreX(), step, 1e-3f);
        EXPECT_NEAR (display.getDotArea (60.0f, 8192).getCentreX(), display.getTargetArea (60, true).getCentreX(), 1e-3f);
        // A note's centre is (n - 36 + 0.5) steps from the left, so 60.5 gives 25 steps.
        EXPECT_NEAR (display.getDotArea (60.5f, 8192).getCentreX(), (60.5f - 36.0f + 0.5f) * step, 1e-3f);
    }
}

TEST (TriggeredNotesSliderDisplay, DotColoursBlendTowardsTheTargetsAsTheWheelLeavesTheCentre)
{
    ModelFixture f;
    f.play (40, 41, 38);
    f.model.refresh();
    Display display (f.model);

    // Chord colours by index: 2 for the current chord, 3 for the up target and 1 for the down
    // target.
    const auto current = getChordColour (2), up = getChordColour (3), down = getChordColour (1);
    // The blend weight is the fourth power of the distance from centre: (8191/8192)^4 at 16383,
    // and at 4096, half way down, 0.5^4 = 0.0625.
    const auto nearlyAll = (float) std::pow (8191.0 / 8192.0, 4.0);

    EXPECT_EQ (display.getDotColour (8192), current);
    EXPECT_EQ (display.getDotColour (16383), current.interpolatedWith (up, nearlyAll));
    // At 0 the distance is exactly 1, so the colour is the down target itself.
    EXPECT_EQ (display.getDotColour (0), down);
    EXPECT_EQ (display.getDotColour (4096), current.interpolatedWith (down, 0.0625f));

    // VELTRO blends towards the one bend target whichever way the wheel moves.
    f.setMode (PlayMode::veltro);
    f.play (40, 41, -1, 40);
    f.model.refresh();
    EXPECT_EQ (display.getDotColour (8192), current);
    EXPECT_EQ (display.getDotColour (0), up);

    // REAL TIME: green alone, towards yellow once a target is collected.
    f.setMode (PlayMode::realTime);
    f.perf().rtLists.setSoundingChord (notes ({ 60, 64, 67 }));
    f.model.refresh();
    // Without a collected chord, the home colour holds even at full bend.
    EXPECT_EQ (display.getDotColour (16383), juce::Colour (Display::realTimeHomeColour));
    f.perf().rtLists.setCollectedChord (notes ({ 62, 65, 69 }));
    f.model.refresh();
    EXPECT_EQ (display.getDotColour (16383), juce::Colour (Display::realTimeHomeColour).interpolatedWith (juce::Colour (Display::realTimeTargetColour), nearlyAll));
}

TEST (TriggeredNotesSliderDisplay, FixedDotsReachTheTargetLanesAtFullBend)
{
    ModelFixture f;
    f.play (40, 41, 38);
    f.model.refresh();
    Display display (f.model);
    display.setSize (697, 56);

    // Centre heights of the up and down lanes for note 60.
    const auto top = display.getTargetArea (60, true).getCentreY();
    const auto bottom = display.getTargetArea (60, false).getCentreY();
    EXPECT_NEAR (display.getDotArea (60.0f, 16383).getCentreY(), top, 1e-3f);
    EXPECT_NEAR (display.getDotArea (60.0f, 0).getCentreY(), bottom, 1e-3f);
    // The tolerance at the centre is looser because 8192 is not exactly half of 16383.
    EXPECT_NEAR (display.getDotArea (60.0f, 8192).getCentreY(), (top + bottom) / 2.0f, 0.05f);

    // Both lanes and the dots stay inside the display.
    EXPECT_GE (display.getTargetArea (60, true).getY(), 0.0f);
    EXPECT_LE (display.getDotArea (60.0f, 0).getBottom(), 56.0f);

    // The other modes keep the dots at mid-height.
    f.setMode (PlayMode::veltro);
    f.model.refresh();
    // In VELTRO mode a full bend still leaves the dot at mid-height.
    EXPECT_NEAR (display.getDotArea (60.0f, 16383).getCentreY(), (top + bottom) / 2.0f, 0.05f);
}

TEST (TriggeredNotesSliderDisplay, PaintsDotsOnTheUpTargetsAtFullBendAndNothingWithoutAChord)
{
    ModelFixture f;
    Display display (f.model);
    display.setSize (697 * 2, 56 * 2);

    f.model.refresh();
    // With no chord, the rendered display holds no ink at all.
    EXPECT_EQ (countInk (render (display), display.getLocalBounds()), 0);

    // The sounding chord glides fully up: every voice sits on its up target.
    f.play (40, 41, 38);
    f.model.refresh();
    const auto& voices = *f.model.getCurrentNotes();
    const auto& targets = *f.model.getUpNotes();
    ASSERT_EQ (voices.size(), targets.size());
    // Full bend, with each voice offset by its gap to its up target, so every dot should land on a
    // target circle.
    f.perf().bend = 16383;

    for (size_t i = 0; i < voices.size(); ++i)
        f.perf().voiceOffset[i] = (float) (targets[i].getSoundingPitch() - voices[i].noteNumber);

    const auto image = render (display);
    Snapshot::saveImage (image, "visualiser-fixed-full-bend");
    const auto dotColour = display.getDotColour (16383);

    for (auto& t : targets)
    {
        const auto circle = display.getTargetArea (t.getSoundingPitch(), true);
        // Reducing each side by 20% of the width leaves the inner 60% of each circle, which must
        // hold more than 4 pixels of the dot colour within tolerance 12.
        EXPECT_GT (countPixels (image, circle.reduced (circle.getWidth() * 0.2f).toNearestInt(), dotColour, 12), 4) << t.noteNumber;
    }

    // Nothing on the middle lane.
    const auto mid = display.getDotArea (60.0f, 8192);
    // The mid-lane band, inset 2 pixels at top and bottom, must be blank.
    EXPECT_EQ (countInk (image, { 0, juce::roundToInt (mid.getY()) + 2, display.getWidth(), juce::roundToInt (mid.getHeight()) - 4 }), 0);
}
