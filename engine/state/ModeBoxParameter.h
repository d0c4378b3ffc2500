#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The play mode: "Fixed" (1), "Veltro" (2), "Real Time" (3). */
class ModeBoxParameter : public juce::AudioParameterChoice
{
public:
    struct Mode
    {
        int mode;
        juce::String text;
    };

    ModeBoxParameter (const juce::String& parameterID, const juce::String& parameterName);

    /** Mode number 1..3 of the current choice. */
    int getCurrentValue() const;

    /** Selects the choice of that mode number (the first choice for an unknown
        number) and notifies listeners; nothing when that mode is already current.
    */
    void setMode (int mode);

    /** Index of a mode number in the table, -1 when absent. */
    int indexOfMode (int mode) const;

    static juce::StringArray getChoiceNames();

    const std::vector<Mode> modes;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeBoxParameter)
};
