#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The MPE pitch-bend range as a choice of semitones: "2", "12", "24", "48". */
class TargetRangeParameter : public juce::AudioParameterChoice
{
public:
    struct Range
    {
        int semitones;
        juce::String text;
    };

    TargetRangeParameter (const juce::String& parameterID, const juce::String& parameterName);

    /** Semitones of the current choice. */
    int getCurrentValue() const;

    /** Selects a choice by index and notifies listeners; nothing when it is already selected. */
    void setIndex (int index);

    static juce::StringArray getChoiceNames();

    const std::vector<Range> ranges;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TargetRangeParameter)
};
