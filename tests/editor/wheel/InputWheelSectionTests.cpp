/*
 * Checks how the input wheel widgets show performance.bend, a value from 0 to 16383 centred on
 * 8192: as a signed percentage in the section's label, and as the vertical position of the
 * slider's thumb.
 */
#include "editor/EditorTestHelpers.h"
#include "engine/VeltroChordsProcessor.h"
#include "gui/editor/wheel/InputWheelSection.h"

#include <gtest/gtest.h>

TEST (InputWheelSection, ShowsTheBendAsAPercentage)
{
    struct Case
    {
        int bend;
        const char* text;
    };

    // Both ends and the steps beside the centre are covered: 0 and 1 both read -100%, while 8191
    // and 8193 read -1% and 1%, so a single step off the centre shows.
    const Case cases[] = { { 0, "-100%" }, { 1, "-100%" }, { 4096, "-51%" }, { 8191, "-1%" }, { 8192, "0%" }, { 8193, "1%" }, { 12288, "50%" }, { 16382, "99%" }, { 16383, "100%" } };

    VeltroChordsProcessor processor;
    auto& performance = processor.state.params.performance;
    InputWheelSection section (performance.bend, performance.guiDrivesBend, processor.state.params.pitchBend,
                               VC::PhysicalPitchWheel::Smoothing::manual);
    EXPECT_EQ (section.getLabel().getText(), "0%");

    for (auto& c : cases)
    {
        performance.bend = c.bend;
        // Called directly after the write, so the label is checked without waiting for a tick.
        section.updateBendLabel();
        EXPECT_EQ (section.getLabel().getText(), c.text) << c.bend;
    }
}

TEST (InputSlider, TheThumbFollowsTheEnginesBendOnTheNextTick)
{
    struct Case
    {
        int bend;
        int top; // design units
    };

    // Tops are in design units for a 25x204 track: bend 0 puts the 47-unit thumb at 156 (156 + 47
    // = 203), the centre at 79 and full bend at 1.
    const Case cases[] = { { 0, 156 }, { 8192, 79 }, { 16383, 1 } };

    VeltroChordsProcessor processor;
    auto& performance = processor.state.params.performance;
    VC::InputSlider slider (performance.bend, performance.guiDrivesBend, processor.state.params.pitchBend,
                            VC::PhysicalPitchWheel::Smoothing::manual);
    // Four times the design size, so the expected pixel top is top * 4, within one pixel.
    slider.setSize (25 * 4, 204 * 4);

    for (auto& c : cases)
    {
        EXPECT_EQ (VC::InputSlider::thumbTopFor (c.bend), c.top);
        performance.bend = c.bend;
        EditorTest::tick();
        EXPECT_NEAR (slider.getThumb().getBoundsInParent().toFloat().getY(), (float) (c.top * 4), 1.0f) << c.bend;
        EXPECT_NEAR ((float) slider.getThumb().getBoundsInParent().getHeight(), 47.0f * 4.0f, 1.0f);
    }

    // The wheel covers the whole track.
    EXPECT_EQ (slider.getWheel().getBoundsInParent(), slider.getLocalBounds());
}
