#pragma once

#include "gui/editor/wheel/InputSlider.h"
#include "gui/toolkit/CustomisedLabel.h"

/** The on-screen pitch wheel with its read-out of the current bend as a
    percentage. Message thread only.
*/
class InputWheelSection : public juce::Component
{
public:
    /** bend: the engine's 14-bit bend (0..16383, centre 8192); it, the flag and
        the parameter must outlive the section.
    */
    InputWheelSection (const std::atomic<int>& bend,
                       std::atomic<bool>& guiDrivesBend,
                       Zel::Audio::ParamHolder<juce::AudioParameterInt>& pitchBendParameter,
                       VC::PhysicalPitchWheel::Smoothing smoothing = VC::PhysicalPitchWheel::Smoothing::threaded);
    ~InputWheelSection() override = default;

    /** Shows the current bend as a percentage ("-100%" .. "100%"); the main
        panel calls it when the engine reports a bend change.
    */
    void updateBendLabel();

    /** The percentage for a 14-bit bend: -100 at 0, 0 at 8192, 100 at 16383. */
    static int bendPercentage (int bend) noexcept;

    VC::PhysicalPitchWheel& getWheel() noexcept { return slider.getWheel(); }
    VC::InputSlider& getSlider() noexcept { return slider; }
    juce::Label& getLabel() noexcept { return label; }

    void resized() override;

private:
    const std::atomic<int>* bend;
    VC::InputSlider slider;
    CustomisedLabel label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputWheelSection)
};
