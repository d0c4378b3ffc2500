/*
 * Pairs the pitch-wheel slider with a percentage label. Both read the same engine bend atomic, but
 * only the slider watches it, so the label changes only when updateBendLabel is called.
 */
#include "gui/editor/wheel/InputWheelSection.h"

#include "gui/toolkit/FractionalLayout.h"

namespace
{
constexpr int centreBend = 8192;
}

InputWheelSection::InputWheelSection (const std::atomic<int>& engineBend,
                                      std::atomic<bool>& guiDrivesBend,
                                      Zel::Audio::ParamHolder<juce::AudioParameterInt>& pitchBendParameter,
                                      VC::PhysicalPitchWheel::Smoothing smoothing)
    : bend (&engineBend)
    , slider (engineBend, guiDrivesBend, pitchBendParameter, smoothing)
    , label ({}, juce::Justification::centred)
{
    setName ("InputWheelSection");
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (slider);
    addAndMakeVisible (label);
    updateBendLabel();
}

int InputWheelSection::bendPercentage (int value) noexcept
{
    // The halves below and above the centre are scaled separately, so each half reaches its end
    // exactly.
    if (value == centreBend)
        return 0;

    // For example, 4096 gives 405504/8191 = 49, so -51, and 8191 gives -1. Only the centre itself
    // reads 0.
    if (value < centreBend)
        return value * 99 / 8191 - 100;

    // 8193 gives 1, and 16383 gives 8190*99/8190 + 1 = 100.
    return (value - 8193) * 99 / 8190 + 1;
}

void InputWheelSection::updateBendLabel()
{
    // The label repaints itself when its text changes.
    label.setText (juce::String (bendPercentage (bend->load())) + "%", juce::dontSendNotification);
}

void InputWheelSection::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    setFractionalBounds (label, { 0.16949153f * w, 0.057877813f * h, 0.6779661f * w, 0.093247585f * h });
    setFractionalBounds (slider, { 0.28881356f * w, 0.20610932f * h, 0.42271188f * w, 0.656463f * h });
}
