#pragma once

#include "LockedLabel.h"

#include <functional>

/** A rounded push button with a caption and an optional hover/press overlay.
    The click counts on release, wherever the mouse is then.
*/
class CustomButton : public juce::Component
{
public:
    CustomButton (juce::String text, std::function<void()> onClick, float heightFactor, bool showOverlay,
                  juce::Font font, juce::Colour captionColour, juce::Colour fillColour, juce::Colour overlayColour,
                  float cornerFactor, float hoverAlpha, float pressedAlpha);
    ~CustomButton() override = default;

    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    LockedLabel& getCaption() noexcept { return caption; }
    bool isMouseOverButton() const noexcept { return mouseIsOver; }
    bool isMouseDownOnButton() const noexcept { return mouseIsDown; }

    /** Overlay opacity as a colour alpha: 0 at or below 0, 255 at or above 1. */
    static juce::uint8 alphaToByte (float alpha);

private:
    LockedLabel caption;
    bool showOverlay;
    juce::Colour fillColour, overlayColour;
    float cornerFactor, hoverAlpha, pressedAlpha;
    std::function<void()> onClick;
    float cornerSize = 1.0f;
    bool mouseIsOver = false, mouseIsDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomButton)
};
