/*
 * Draws the pitch-wheel thumb at a height derived from the engine's bend, with the invisible wheel
 * filling the whole track to take input. A ValueWatcher on the bend atomic recomputes the thumb's
 * top and lays the track out again when the bend changes.
 */
#include "gui/editor/wheel/InputSlider.h"

#include "gui/toolkit/FractionalLayout.h"

namespace VC
{

namespace
{
    constexpr int bottomThumbTop = 156;
    constexpr int thumbTravel = 155;
    constexpr int largestBend = 16383;
}

InputSlider::InputSlider (const std::atomic<int>& engineBend,
                          std::atomic<bool>& guiDrivesBend,
                          Zel::Audio::ParamHolder<juce::AudioParameterInt>& pitchBendParameter,
                          PhysicalPitchWheel::Smoothing smoothing)
    : wheel (guiDrivesBend, pitchBendParameter, smoothing)
    , bend (&engineBend)
    , thumbTop (thumbTopFor (engineBend.load()))
    , bendWatcher (&engineBend, [this] {
        thumbTop = thumbTopFor (bend->load());
        resized();
    })
{
    setInterceptsMouseClicks (false, true);
    setHelpText (">1^1Pitch Bend Wheel ^2- Shift and drag to move in high resolution");
    addAndMakeVisible (thumb);
    addAndMakeVisible (wheel);
    resized();
}

int InputSlider::thumbTopFor (int value) noexcept
{
    // The value is clamped, then scaled linearly with truncation. For example, a bend of 4096
    // gives 4096*155/16383 = 38, so the top sits at 156 - 38 = 118.
    return bottomThumbTop - juce::jlimit (0, largestBend, value) * thumbTravel / largestBend;
}

void InputSlider::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    setFractionalBounds (wheel, { 0.0f, 0.0f, w, h });
    // The thumb's top and height, kept in design units, are scaled to pixels by h / designHeight.
    setFractionalBounds (thumb, { 0.0f, (float) thumbTop / designHeight * h, w, thumbHeight / designHeight * h });
}

} // namespace VC
