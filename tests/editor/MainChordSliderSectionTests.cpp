/*
 * Tests how MainChordSliderSection picks and draws its red guidance line, and saves snapshots of
 * the whole section. Each test sets state on a ModelFixture: the mode, what is playing, the flags
 * in perf(), the pedal and any stored chords. It then calls model.refresh() before asking for text
 * or rendering, because getGuidanceText reads the refreshed model. The pedal is the one input that
 * reaches the section through a SharedTimer tick alone, with no refresh. Renders place the section
 * at its spot on the panel so pixel counts can be taken over getGuidanceArea().
 */
#include "editor/DisplayTestKit.h"
#include "foundation/events/SharedTimer.h"
#include "gui/editor/MainChordSliderSection.h"
#include "gui/toolkit/FontManager.h"
#include "toolkit/ToolkitTestHelpers.h"

#include <gtest/gtest.h>

using namespace DisplayTest;

namespace
{
/** The section's place on the 942 x 390 panel. */
const juce::Rectangle<int> sectionArea { 82, 97, 697, 94 };

/** The model's names handed to the name strip, as the main panel does. */
void showNames (MainChordSliderSection& section, const ChordDisplayModel& model)
{
    // Call this after model.refresh(), so the strip shows the names the refresh just worked out.
    auto& names = section.getNameDisplay();
    names.getDownNameComp().setText (model.getDownName());
    names.getCurrentNameComp().setText (model.getCurrentName());
    names.getUpNameComp().setText (model.getUpName());
}
} // namespace

TEST (MainChordSliderSection, VeltroGuidanceFollowsTheBendStepsInOrderOfPriority)
{
    ModelFixture f;
    f.setMode (PlayMode::veltro);

    // Each row relaxes one more condition than the row above, so together the rows pin down the
    // priority order. With nothing sounding, the first text wins even with every flag set. With a
    // chord sounding, bendEnded wins over tapped, and tapped wins over the pedal.
    const struct
    {
        bool sounding, bendEnded, tapped, pedal;
        const char* text;
    } cases[] = {
        { false, true, true, true, "PLAY AND HOLD ANY CHORD TRIGGER" },
        { true, true, true, true, "CONTINUE TAPPING AND PITCH BEND UP (OR) TAP THE SAME TRIGGER AGAIN TO BEND TO THE HOME CHORD" },
        { true, false, true, true, "NOW, PITCH BEND UP" },
        { true, false, false, true, "NOW, TAP ANY OTHER CHORD TRIGGER" },
        { true, false, false, false, "NOW, TAP ANY OTHER CHORD TRIGGER ON YOUR KEYBOARD WHILE HOLDING YOUR INITIAL CHORD TRIGGER" },
    };

    for (auto& c : cases)
    {
        // -1 in the first place leaves nothing sounding; that is the only change the table makes
        // to what plays.
        f.play (c.sounding ? 40 : -1, 41, -1, 40);
        f.perf().bendEnded = c.bendEnded;
        f.perf().targetTapped = c.tapped;
        f.pedal = c.pedal;
        // The flags are read only through the model, so it is refreshed after each row's
        // assignments.
        f.model.refresh();
        EXPECT_EQ (MainChordSliderSection::getGuidanceText (f.model), c.text);
    }

    // A chord sounding on a trigger without notes is no chord to guide from.
    f.play (36, -1, -1, 36);
    // bendEnded alone would give the "CONTINUE TAPPING" text if a chord were guiding, so the
    // expected first line proves the note-less trigger counts as nothing sounding.
    f.perf().bendEnded = true;
    f.model.refresh();
    EXPECT_EQ (MainChordSliderSection::getGuidanceText (f.model), "PLAY AND HOLD ANY CHORD TRIGGER");
}

TEST (MainChordSliderSection, TheGuidanceLineIsRedrawnWhenThePedalMovesAlone)
{
    ModelFixture f;
    f.setMode (PlayMode::veltro);
    f.play (40, 41, -1, 40);
    f.model.refresh();

    // The section's repaints as they leave it.
    MainChordSliderSection section (f.model);
    section.setSize (697, 94);
    section.setVisible (true);
    // The section takes ownership of the log through setCachedComponentImage, so it is not deleted
    // here.
    auto* log = new ToolkitTest::RepaintLog();
    section.setCachedComponentImage (log);
    // Returns the repaints logged over the guidance area since the last call, so each call counts
    // only what happened in between.
    const auto drawnNow = [&] { return log->takeHits (section.getGuidanceArea()); };

    // Discards the repaints left over from setSize and setVisible, so the next count sees only the
    // pedal's.
    drawnNow();
    EXPECT_EQ (MainChordSliderSection::getGuidanceText (f.model),
               "NOW, TAP ANY OTHER CHORD TRIGGER ON YOUR KEYBOARD WHILE HOLDING YOUR INITIAL CHORD TRIGGER");

    // Only the pedal moves: no bend, no trigger, no refresh of the model.
    f.pedal = true;
    // The tick is what lets the section notice the pedal change and repaint, since the model is
    // never refreshed in this test.
    ToolkitTest::tick();
    EXPECT_EQ (MainChordSliderSection::getGuidanceText (f.model), "NOW, TAP ANY OTHER CHORD TRIGGER");
    EXPECT_GT (drawnNow(), 0) << "the line shows the pedal's text";

    // Releasing the pedal brings back the long text, which needs another redraw of the same area.
    f.pedal = false;
    ToolkitTest::tick();
    EXPECT_GT (drawnNow(), 0);
}

TEST (MainChordSliderSection, GuidanceIsDrawnOnlyInVeltroMode)
{
    ModelFixture f;
    MainChordSliderSection section (f.model);
    const juce::Colour red (MainChordSliderSection::guidanceColour);

    for (auto mode : { PlayMode::fixed, PlayMode::veltro, PlayMode::realTime })
    {
        f.setMode (mode);
        f.model.refresh();
        // Only veltro mode has guidance text; fixed and real-time modes return an empty string.
        EXPECT_EQ (MainChordSliderSection::getGuidanceText (f.model).isEmpty(), mode != PlayMode::veltro);

        const auto image = renderOnPanel (section, sectionArea, mode == PlayMode::veltro, 1.0f);
        const auto area = section.getGuidanceArea();
        // The area stays the same in every mode: an 18-pixel strip from y 72 to 90, inside the
        // section's 94-pixel height.
        EXPECT_EQ (area, juce::Rectangle<int> (0, 72, 697, 18));
        // More than 20 pixels within tolerance 40 of the guidance red counts as a drawn line;
        // anything less is taken as no line at all.
        EXPECT_EQ (countPixels (image, area, red, 40) > 20, mode == PlayMode::veltro) << (int) mode;
    }
}

TEST (MainChordSliderSection, SnapshotsInEveryModeAtDesignWidthAndFourTimesIt)
{
    ModelFixture f;
    f.store (2, { 57, 60, 64, 67, 71 });
    f.store (3, { 53, 57, 60, 64, 67 });
    MainChordSliderSection section (f.model);
    section.setSize (697, 94);

    const struct
    {
        PlayMode mode;
        const char* name;
    } modes[] = { { PlayMode::fixed, "fixed" }, { PlayMode::veltro, "veltro" }, { PlayMode::realTime, "realtime" } };

    for (auto& m : modes)
    {
        f.setMode (m.mode);
        // The pedal is held only for the real-time pass, and the tick passes the new mode and
        // pedal to the section before it draws.
        f.pedal = m.mode == PlayMode::realTime;
        Zel::Events::SharedTimer::getInstance()->tick();

        if (m.mode == PlayMode::realTime)
        {
            // Real-time mode draws from these lists, so they are filled before the play and bend
            // that follow.
            f.perf().rtLists.setSoundingChord (notes ({ 48, 55, 60, 64, 67 }));
            f.perf().rtLists.setCollectedChord (notes ({ 50, 57, 62, 65, 69 }));
            f.perf().rtLists.collectingHome = false;
        }

        f.play (40, 41, 38, 38);
        f.bendTo (12000, { 0.9f, 0.9f, 0.0f, 0.4f, 0.9f });
        f.model.refresh();
        showNames (section, f.model);

        for (float scale : { 1.0f, 4.0f })
        {
            const auto image = renderOnPanel (section, sectionArea, m.mode == PlayMode::veltro, scale);
            // The file names run from "slider-section-fixed-x1" to "slider-section-realtime-x4".
            Snapshot::saveImage (image, juce::String ("slider-section-") + m.name + "-x" + juce::String ((int) scale));
        }
    }
}

TEST (MainChordSliderSection, TheLongestGuidanceLineFitsUnsqueezed)
{
    ModelFixture f;
    f.setMode (PlayMode::veltro);
    f.play (40, 41, -1, 40);
    // With a chord sounding, bendEnded selects the longest of the five texts, "CONTINUE TAPPING
    // AND PITCH BEND UP (OR) TAP THE SAME TRIGGER AGAIN TO BEND TO THE HOME CHORD".
    f.perf().bendEnded = true;
    f.model.refresh();

    MainChordSliderSection section (f.model);
    const auto image = renderOnPanel (section, sectionArea, true, 1.0f);
    Snapshot::saveImage (image, "slider-section-veltro-bend-ended-x1");

    // The line's ink stays clear of both ends of its area (no ellipsis cut).
    const auto area = section.getGuidanceArea();
    const juce::Colour red (MainChordSliderSection::guidanceColour);
    EXPECT_GT (countPixels (image, area, red, 60), 100);
    // The first and last 12 pixels of the area must hold no red. Text cut off with an ellipsis or
    // squeezed to the full width would reach into one of these margins.
    EXPECT_EQ (countPixels (image, area.withWidth (12), red, 60), 0);
    EXPECT_EQ (countPixels (image, area.withTrimmedLeft (area.getWidth() - 12), red, 60), 0);

    // 697 x 0.014347202 comes to 10.0, the button font height at the section's design width.
    const auto font = Fonts::getButtonFont (697.0f * 0.014347202f);
    EXPECT_LT (font.getStringWidthFloat (MainChordSliderSection::getGuidanceText (f.model)), (float) area.getWidth());
}
