#pragma once

#include "LockedLabel.h"

#include <functional>

/** A rounded on/off button. A click asks onToggle for the new state with the
    requested one and shows whatever it answers; the state changes only
    through setToggleState. No hover overlay is drawn.
*/
class CustomToggleButton : public juce::Component
{
public:
    CustomToggleButton (juce::String text, std::function<bool (bool)> onToggle, float heightFactor, juce::Font font,
                        juce::Colour captionOnColour, juce::Colour captionOffColour,
                        juce::Colour fillOnColour, juce::Colour fillOffColour,
                        float cornerFactor, float hoverAlpha, float pressedAlpha);
    ~CustomToggleButton() override = default;

    /** With notify, the shown state is onToggle's answer to newState. */
    void setToggleState (bool newState, bool notify);
    bool getToggleState() const noexcept { return state; }

    void resized() override;
    void paint (juce::Graphics&) override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    LockedLabel& getCaption() noexcept { return caption; }

private:
    LockedLabel caption;
    std::function<bool (bool)> onToggle;
    juce::Colour captionOnColour, captionOffColour, fillOnColour, fillOffColour;
    float cornerFactor, hoverAlpha, pressedAlpha;
    float cornerSize = 1.0f;
    bool mouseIsOver = false, mouseIsDown = false, state = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomToggleButton)
};
