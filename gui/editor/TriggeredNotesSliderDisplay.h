#pragma once

#include "gui/editor/ChordDisplayModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The three-lane bend visualiser: the sounding voices as dots that slide
    sideways with each voice's pitch offset, the bend targets as outline circles
    on the top lane (bend up) and, in FIXED mode, on the bottom lane (bend
    down). MIDI notes 36 to 95 span the width. In FIXED mode the dots travel
    from the bottom lane to the top one with the wheel; in the other modes they
    stay at mid-height. The dots take the current chord's colour, blended
    towards the target's as the wheel moves away from the centre.

    Draws from the display model and reads the bend and the voice offsets live
    from the engine's atomics (a paint may mix two consecutive bend steps).
    Message thread only.
*/
class TriggeredNotesSliderDisplay : public juce::Component
{
public:
    /** The model must outlive the display. */
    explicit TriggeredNotesSliderDisplay (ChordDisplayModel& model);
    ~TriggeredNotesSliderDisplay() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Where a voice whose key plus pitch offset is position (semitones) is drawn at bend. */
    juce::Rectangle<float> getDotArea (float position, int bend) const noexcept;

    /** Where a target note sounding at pitch is drawn, on the top lane or the bottom one. */
    juce::Rectangle<float> getTargetArea (int pitch, bool topLane) const noexcept;

    /** The dots' colour at bend, for the model's mode and slots. */
    juce::Colour getDotColour (int bend) const noexcept;

    static constexpr int lowestNote = 36;
    static constexpr int numSemitones = 60;
    static constexpr int centre = 8192;
    static constexpr int maxBend = 16383;

    /** REAL TIME colours: the home chord's dots and the collected target. */
    static constexpr juce::uint32 realTimeHomeColour = 0xff8ada96;
    static constexpr juce::uint32 realTimeTargetColour = 0xfff8eb6e;

private:
    float dotY (int bend) const noexcept;

    ChordDisplayModel* model;
    const PerformanceState* performance;

    // Geometry of the last resize, in pixels.
    float step = 0.0f;    // one semitone
    float circle = 0.0f;  // target circle size
    float dot = 0.0f;     // dot size
    float outline = 0.0f; // circle outline thickness
    float targetMinX = 0.0f, targetMaxX = 0.0f;
    float dotMinX = 0.0f, dotMaxX = 0.0f;
    float topLaneY = 0.0f, travel = 0.0f, bottomLaneY = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriggeredNotesSliderDisplay)
};
