/*
 * Draws a filled rounded button with its caption on top and, when enabled, a tinted overlay above
 * the caption while hovered or pressed. The mouse handlers only record hover and press flags and
 * repaint. The click action runs on release, and each resize recomputes the corner radius from the
 * width.
 */
#include "CustomButton.h"

CustomButton::CustomButton (juce::String text, std::function<void()> onClickFunction, float heightFactor,
                            bool showOverlayOnHover, juce::Font font, juce::Colour captionColour,
                            juce::Colour fill, juce::Colour overlay, float cornerFactorToUse,
                            float hoverAlphaToUse, float pressedAlphaToUse)
    : caption (std::move (text), heightFactor, juce::Justification::centred, captionColour, std::move (font))
    , showOverlay (showOverlayOnHover)
    , fillColour (fill)
    , overlayColour (overlay)
    , cornerFactor (cornerFactorToUse)
    , hoverAlpha (hoverAlphaToUse)
    , pressedAlpha (pressedAlphaToUse)
    , onClick (std::move (onClickFunction))
{
    addAndMakeVisible (caption);
}

juce::uint8 CustomButton::alphaToByte (float alpha)
{
    if (alpha <= 0.0f)
        return 0;

    if (alpha >= 1.0f)
        return 255;

    // Scales linearly to a byte: 0.2 becomes 51.
    return (juce::uint8) juce::roundToInt (alpha * 255.0f);
}

void CustomButton::resized()
{
    caption.setBounds (getLocalBounds());
    // The corner radius follows the width: a 100-pixel button with cornerFactor 0.1 is rounded by
    // 10.
    cornerSize = (float) getWidth() * cornerFactor;
}

void CustomButton::paint (juce::Graphics& g)
{
    g.setColour (fillColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);
}

void CustomButton::paintOverChildren (juce::Graphics& g)
{
    if (! (showOverlay && mouseIsOver))
        return;

    // While the button is held, the pressed opacity takes precedence over the hover opacity.
    g.setColour (overlayColour.withAlpha (alphaToByte (mouseIsDown ? pressedAlpha : hoverAlpha)));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);
}

void CustomButton::mouseEnter (const juce::MouseEvent&)
{
    mouseIsOver = true;
    repaint();
}

void CustomButton::mouseExit (const juce::MouseEvent&)
{
    mouseIsOver = false;
    repaint();
}

void CustomButton::mouseDown (const juce::MouseEvent&)
{
    mouseIsDown = true;
    repaint();
}

void CustomButton::mouseUp (const juce::MouseEvent&)
{
    // The press flag is cleared before the action runs, so the repaint afterwards shows the hover
    // look, not the pressed one.
    mouseIsDown = false;

    // The action may close the window that holds this button.
    juce::Component::SafePointer<CustomButton> self (this);
    onClick();

    if (self != nullptr)
        repaint();
}
