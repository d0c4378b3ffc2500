#pragma once

#include "gui/editor/PanelGeometry.h"
#include "gui/editor/wheel/PhysicalPitchWheel.h"
#include "gui/toolkit/InstantSVG.h"
#include "gui/toolkit/ValueWatcher.h"

namespace VC
{

/** The pitch-wheel track: the "Slider.svg" thumb shows the bend the engine last
    applied, and the invisible wheel over the whole track takes the mouse.
    Message thread only.
*/
class InputSlider : public juce::Component
{
public:
    /** Design size in the main panel's 942 x 390 units. */
    static constexpr float designWidth = (float) PanelGeometry::wheelTrackWidth;
    static constexpr float designHeight = (float) PanelGeometry::wheelTrackHeight;
    static constexpr float thumbHeight = (float) PanelGeometry::wheelThumbHeight;

    /** bend: the engine's 14-bit bend 0..16383 (centre 8192); it and the
        wheel's flag and parameter must outlive the slider.
    */
    InputSlider (const std::atomic<int>& bend,
                 std::atomic<bool>& guiDrivesBend,
                 Zel::Audio::ParamHolder<juce::AudioParameterInt>& pitchBendParameter,
                 PhysicalPitchWheel::Smoothing smoothing = PhysicalPitchWheel::Smoothing::threaded);
    ~InputSlider() override = default;

    /** The thumb's top in design units for a 14-bit bend: 156 at 0, 79 at the centre, 1 at the top. */
    static int thumbTopFor (int bend) noexcept;

    PhysicalPitchWheel& getWheel() noexcept { return wheel; }
    juce::Component& getThumb() noexcept { return thumb; }

    void paint (juce::Graphics&) override {}
    void resized() override;

private:
    PhysicalPitchWheel wheel;
    const std::atomic<int>* bend;
    int thumbTop;
    ValueWatcher<int> bendWatcher;
    InstantSVG thumb { "Slider.svg" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputSlider)
};

} // namespace VC
