/*
 * Renders editor widgets onto the panel picture at scale 1 and 2, saves each result as a snapshot,
 * and counts pixels of known colours in chosen areas. The widgets covered are the input wheel
 * section, the keyboard port, the learn and clear buttons and the global transpose row. The
 * fixture's processor owns the chord table and performance state that the widgets read. Each pass
 * gives a widget the fixture's look-and-feel at that scale and takes it away again before the next
 * pass.
 */
#include "editor/DisplayTestKit.h"
#include "editor/EditorTestHelpers.h"
#include "engine/VeltroChordsProcessor.h"
#include "gui/editor/ChordColours.h"
#include "gui/editor/keyboard/KeyboardPort.h"
#include "gui/editor/learning/ChordClearButton.h"
#include "gui/editor/learning/ChordLearnButton.h"
#include "gui/editor/transpose/GlobalTransposeComp.h"
#include "gui/editor/wheel/InputWheelSection.h"
#include "gui/toolkit/PluginLnF.h"

#include <gtest/gtest.h>

// The wheel, keyboard, learn buttons and transpose row as they look on the
// panel's picture, at the design size and at twice it.
namespace
{
struct PictureTest : public ::testing::Test
{
    /** Labels take their height from the look-and-feel's scale, as in the editor. */
    void useEditorLook (juce::Component& c, float scale)
    {
        // The scale is 14 at the design size and 28 at twice it.
        lookAndFeel.setUIScale (14.0f * scale);
        c.setLookAndFeel (&lookAndFeel);
    }

    VeltroChordsProcessor processor;
    // These references point into the processor, which is declared before them and so is built
    // before they bind.
    ChordTable& table = processor.state.chords.getLive();
    PerformanceState& performance = processor.state.params.performance;
    PluginLnF lookAndFeel;
};

const juce::Colour greyText { 0xff6f6f6f };
const juce::Colour red { 0xffeb4145 };
} // namespace

TEST_F (PictureTest, WheelSection)
{
    InputWheelSection section (performance.bend, performance.guiDrivesBend, processor.state.params.pitchBend,
                               VC::PhysicalPitchWheel::Smoothing::manual);
    performance.bend = 12288; // half way up
    // The label and the thumb show the new bend only after the update and a tick.
    section.updateBendLabel();
    EditorTest::tick();

    for (const float scale : { 1.0f, 2.0f })
    {
        useEditorLook (section, scale);
        const auto image = DisplayTest::renderOnPanel (section, { 1, 78, 59, 311 }, false, scale);
        Snapshot::saveImage (image, "wheel-section-x" + juce::String ((int) scale));

        // The read-out above the track and the dark thumb at its place.
        const auto s = [scale] (float v) { return juce::roundToInt (v * scale); };
        EXPECT_GT (DisplayTest::countPixels (image, { s (10), s (15), s (40), s (32) }, greyText, 60), s (10));
        // The thumb's expected top in design units, from thumbTopFor(12288). The counted box
        // starts 4 units below it to stay inside the thumb.
        const auto top = 0.20610932f * 311.0f + VC::InputSlider::thumbTopFor (12288) / 204.0f * 0.656463f * 311.0f;
        EXPECT_GT (DisplayTest::countPixels (image, { s (20), s (top + 4.0f), s (18), s (20) }, juce::Colour (0xff1a222c), 30), s (40))
            << "thumb at " << top;
        section.setLookAndFeel (nullptr);
    }
}

TEST_F (PictureTest, KeyboardWithTheEditedChord)
{
    table.slotAt (2).setNotes ({ 48, 52, 55, 59, 62 });
    // The slot is changed before the port exists, so the port is built with these notes already
    // there.
    table.notifyChanged (true);
    // The port shows the chord in the slot this index names, here slot 2.
    processor.state.currentEditorKeyboardIdx.set (2);
    ChordDisplayModel model { &processor.state.params, &table, nullptr };
    KeyboardPort port (&processor.state.currentEditorKeyboardIdx, table, model);

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = DisplayTest::renderOnPanel (port, { 80, 293, 698, 76 }, false, scale);
        Snapshot::saveImage (image, "keyboard-x" + juce::String ((int) scale));

        // Note 48 (the third C) is selected in slot 2's colour; the view starts a little into the keyboard.
        auto& key = *port.getKeyboard().getKey (48);
        // The key's centre is mapped into the port's coordinates, because the key sits inside a
        // scrolled keyboard.
        const auto inPort = port.getLocalArea (&key, key.getLocalBounds()).getCentre();
        EXPECT_TRUE (DisplayTest::countPixels (image, juce::Rectangle<int> (inPort.x - 2, inPort.y + 4, 4, 4), getChordColour (2), 12) > 8)
            << inPort.toString();
        // Key bounds are in keyboard coordinates, so they are shifted back by the viewport's
        // scroll to land in the image.
        EXPECT_GT (DisplayTest::countPixels (image, key.getBoundsInParent().translated (-port.getViewport().getViewPositionX(), 0), greyText, 80), 4)
            << "the C key's name";
    }
}

TEST_F (PictureTest, LearnAndClearButtonsOnTheHeader)
{
    ChordLearnButton learn (&processor.state.currentEditorKeyboardIdx, &processor.namer, &processor.learn);
    ChordClearButton clear (&processor.state.currentEditorKeyboardIdx, table);

    for (const bool learning : { false, true })
    {
        if (learning)
        {
            // Releasing the mouse on the button starts learning, and the tick lets it redraw in
            // that state.
            learn.mouseUp (EditorTest::mouseAt (learn, { 5.0f, 5.0f }));
            EditorTest::tick();
        }

        for (const float scale : { 1.0f, 2.0f })
        {
            const auto suffix = juce::String (learning ? "-learning" : "") + "-x" + juce::String ((int) scale);
            useEditorLook (learn, scale);
            useEditorLook (clear, scale);
            const auto learnImage = DisplayTest::renderOnPanel (learn, { 648, 24, 66, 30 }, false, scale);
            const auto clearImage = DisplayTest::renderOnPanel (clear, { 731, 24, 66, 30 }, false, scale);
            Snapshot::saveImage (learnImage, "learn-button" + suffix);
            Snapshot::saveImage (clearImage, "clear-button" + suffix);

            const auto all = learnImage.getBounds();
            // While learning, the button's ink is white; otherwise it is red.
            EXPECT_GT (DisplayTest::countPixels (learnImage, all, learning ? juce::Colours::white : red, 60), 10 * scale);
            // The 4 x 4 corner patch carries red only while the face is filled for learning.
            EXPECT_EQ (DisplayTest::countPixels (learnImage, { 2, 2, 4, 4 }, red, 10) > 0, learning) << "the red face while learning";
            EXPECT_GT (DisplayTest::countPixels (clearImage, clearImage.getBounds(), greyText, 60), 10 * scale);
            learn.setLookAndFeel (nullptr);
            clear.setLookAndFeel (nullptr);
        }
    }
}

TEST_F (PictureTest, GlobalTransposeRow)
{
    // The transpose is set before the row is built, and the tick passes the value to its counter.
    table.globalTranspose (-3);
    GlobalTransposeComp row (table);
    EditorTest::tick();

    for (const float scale : { 1.0f, 2.0f })
    {
        // The settings pop-up's row: 158 x 40 design units on its light panel.
        useEditorLook (row, scale);
        row.setSize (juce::roundToInt (158.0f * scale), juce::roundToInt (40.0f * scale));
        const auto image = EditorTest::snapshot (row, juce::Colour (0xfff0f0f0));
        Snapshot::saveImage (image, "global-transpose-x" + juce::String ((int) scale));

        EXPECT_EQ (row.getCounter().getLabel().getText(), "-3");
        const auto counter = row.getCounter().getBoundsInParent();
        EXPECT_GT (DisplayTest::countPixels (image, counter, greyText, 60), 4 * scale) << "the count and the signs";
        // The caption is measured in the strip left of the counter, across the image's full
        // height.
        EXPECT_GT (DisplayTest::countPixels (image, { 0, 0, counter.getX(), image.getHeight() }, greyText, 60), 20 * scale) << "the caption";
        row.setLookAndFeel (nullptr);
    }
}
