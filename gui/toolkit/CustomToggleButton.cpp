/*
 * Draws a rounded button whose fill and caption colour follow its on/off state, and which flips on
 * each mouse release. The state is stored first and, when notifying, replaced by whatever onToggle
 * returns, so the callback can refuse or alter the change. Hover and press only set flags and
 * repaint.
 */
#include "CustomToggleButton.h"

CustomToggleButton::CustomToggleButton (juce::String text, std::function<bool (bool)> onToggleFunction,
                                        float heightFactor, juce::Font font,
                                        juce::Colour captionOn, juce::Colour captionOff,
                                        juce::Colour fillOn, juce::Colour fillOff,
                                        float cornerFactorToUse, float hoverAlphaToUse, float pressedAlphaToUse)
    : caption (std::move (text), heightFactor, juce::Justification::centred, captionOff, std::move (font))
    , onToggle (std::move (onToggleFunction))
    , captionOnColour (captionOn)
    , captionOffColour (captionOff)
    , fillOnColour (fillOn)
    , fillOffColour (fillOff)
    , cornerFactor (cornerFactorToUse)
    , hoverAlpha (hoverAlphaToUse)
    , pressedAlpha (pressedAlphaToUse)
{
    addAndMakeVisible (caption);
}

void CustomToggleButton::setToggleState (bool newState, bool notify)
{
    state = newState;

    // If onToggle refuses, for example by returning false when true was requested, the button
    // stays off.
    if (notify)
        state = onToggle (newState);

    caption.setColour (state ? captionOnColour : captionOffColour);
    repaint();
}

void CustomToggleButton::resized()
{
    caption.setBounds (getLocalBounds());
    // The corner radius is a fraction of the width and is refreshed on every resize.
    cornerSize = (float) getWidth() * cornerFactor;
}

void CustomToggleButton::paint (juce::Graphics& g)
{
    g.setColour (state ? fillOnColour : fillOffColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);
}

void CustomToggleButton::mouseEnter (const juce::MouseEvent&)
{
    mouseIsOver = true;
    repaint();
}

void CustomToggleButton::mouseExit (const juce::MouseEvent&)
{
    mouseIsOver = false;
    repaint();
}

void CustomToggleButton::mouseDown (const juce::MouseEvent&)
{
    mouseIsDown = true;
    repaint();
}

void CustomToggleButton::mouseUp (const juce::MouseEvent&)
{
    mouseIsDown = false;
    // Every release requests the opposite state and passes it through onToggle.
    setToggleState (! state, true);
}
