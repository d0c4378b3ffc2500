/*
 * Draws the switch and moves its knob. resized places the knob at once for the current state. Each
 * paint asks the animator to slide the knob to getKnobTarget, so a toggle shows as motion on the
 * next repaint.
 */
#include "AnimatedToggleButton.h"

namespace jux
{

AnimatedToggleButton::AnimatedToggleButton()
    : juce::Button ({})
{
    addAndMakeVisible (knob);
    // The knob lets clicks through, so a press on it still reaches the button and toggles it.
    knob.setInterceptsMouseClicks (false, false);
    setClickingTogglesState (true);
}

void AnimatedToggleButton::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The knob is a square two pixels shorter than the track and is never negative in size: a
    // 20-pixel-high track gives an 18-pixel knob, inset by 1.
    const auto size = juce::roundToInt (juce::jmax (h - 2, 0));
    knob.setBounds (juce::roundToInt ((getToggleState() ? w - h : 0) + 1), 1, size, size);
}

juce::Rectangle<int> AnimatedToggleButton::getKnobTarget() const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto size = juce::roundToInt (juce::jmax (h - 2.0f, 0.0f));
    const auto x = getToggleState() ? juce::roundToInt (w - h + 2.5f) : juce::roundToInt (-0.5f);
    return { x, 1, size, size };
}

void AnimatedToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> track (0.0f, 0.0f, w, h);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 26));
    g.drawRoundedRectangle (track, h * 0.5f, 2.0f);

    g.setColour (findColour (getToggleState() ? onColourId : offColourId));
    g.fillRoundedRectangle (track, h * 0.5f);

    // Every repaint re-targets the knob, so a state change slides it across.
    animator.animateComponent (&knob, getKnobTarget(), 1.0f, animationMs, false, 0.5, 0.5);
}

void AnimatedToggleButton::SwitchCircle::paint (juce::Graphics& g)
{
    g.setColour (findColour (circleColourId));
    g.fillEllipse (getLocalBounds().toFloat());
}

} // namespace jux
