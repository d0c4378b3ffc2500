#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace jux
{

/** An on/off switch drawn as a rounded track with a round knob that slides
    across in 50 ms when the state changes. Clicking toggles the state. Its
    colours come from the look-and-feel (PluginLnF sets them).
*/
class AnimatedToggleButton : public juce::Button
{
public:
    enum ColourIds
    {
        circleColourId = 0x1b06000, ///< the knob
        onColourId = 0x1b06001,     ///< the track when on
        offColourId = 0x1b06002     ///< the track when off
    };

    AnimatedToggleButton();
    ~AnimatedToggleButton() override = default;

    void resized() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The knob's resting place for the current state (button coordinates). */
    juce::Rectangle<int> getKnobTarget() const;

    juce::Component& getKnob() noexcept { return knob; }
    juce::ComponentAnimator& getAnimator() noexcept { return animator; }

    /** The round knob, painted in circleColourId. */
    class SwitchCircle : public juce::Component
    {
    public:
        SwitchCircle() = default;
        void paint (juce::Graphics&) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchCircle)
    };

private:
    int animationMs = 50;
    SwitchCircle knob;
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedToggleButton)
};

} // namespace jux
