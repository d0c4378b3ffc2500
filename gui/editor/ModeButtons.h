#pragma once

#include "engine/state/ModeBoxParameter.h"
#include "engine/state/ValuePerMode.h"
#include "gui/toolkit/CustomisedLabel.h"
#include "gui/toolkit/Palette.h"
#include "gui/toolkit/ValueWatcher.h"

/** One mode button: selects its mode value of the "Mode" parameter on mouse
    up, between a begin and an end of change gesture. Selected, it is filled
    orange with a white caption. A button destroyed while pressed ends its
    gesture. Message thread only.
*/
class ParameterChoiceButton : public juce::Component
{
public:
    /** The parameter belongs to the processor, which outlives the button. */
    ParameterChoiceButton (const juce::String& captionText, ModeBoxParameter& parameter, int modeValue);
    ~ParameterChoiceButton() override;

    /** True when the parameter's current mode is this button's. */
    bool isSelected() const;

    /** Caption white when selected, grey otherwise; repaints. */
    void updateColours();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    const CustomisedLabel& getCaption() const noexcept { return caption; }
    bool isPressed() const noexcept { return pressed; }

    static constexpr juce::uint32 selectedFill = Palette::orange;
    static constexpr juce::uint32 selectedText = Palette::white;
    static constexpr juce::uint32 idleText = Palette::grey;

private:
    CustomisedLabel caption;
    ModeBoxParameter& parameter;
    int value;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterChoiceButton)
};

/** The column of mode buttons "FIXED", "VELTRO" and "REAL TIME" on the "Mode"
    parameter; host automation recolours them within one shared-timer tick.
    Message thread only.
*/
class ModeButtons : public juce::Component
{
public:
    explicit ModeButtons (ModeBoxParameter& parameter);
    ~ModeButtons() override;

    void mouseDown (const juce::MouseEvent&) override {}
    void resized() override;

    /** The button of mode 1, 2 or 3. */
    ParameterChoiceButton& getButton (int mode) noexcept;

private:
    ModeBoxParameter& parameter;
    ParameterChoiceButton fixedButton, veltroButton, realTimeButton;
    ValueWatcher<juce::AudioProcessorParameter> watcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeButtons)
};

/** A per-mode switch ("NO RETURN", "NO LAST"): shows and flips the switch's
    value for the current mode. Set, it is outlined in light orange; clear, it
    draws nothing over the panel's face. Redrawn when a loaded state changes
    the switch. Message thread only.
*/
class ValuePerModeButton : public juce::Component
{
public:
    /** The switch belongs to the processor state, which outlives the button. */
    ValuePerModeButton (const juce::String& captionText, ValuePerMode& perModeSwitch);
    ~ValuePerModeButton() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr juce::uint32 outlineColour = Palette::peach;

private:
    CustomisedLabel caption;
    ValuePerMode* perModeSwitch;
    float cornerSize = 0.0f, lineThickness = 0.0f;
    Zel::Events::ScopedCallback switchLoaded;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValuePerModeButton)
};
