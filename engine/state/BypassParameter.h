#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** A placeholder bypass ("byps") that hosts can switch; its value is never read
    by the pipeline. Not automatable.
*/
class BypassParameter : public juce::RangedAudioParameter
{
public:
    BypassParameter();
    ~BypassParameter() override = default;

    float getValue() const override { return value.load(); }
    void setValue (float newValue) override { value.store (newValue); }
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }

    /** "Bypassed" when the stored value is above 0.5, else "Active" (the value passed in is not used). */
    juce::String getText (float, int) const override;

    /** 1 for "Bypassed" and 0 for "Active" (the texts of getText); any other
        text as a decimal number, limited to 0..1 (0 for a text that is no number).
    */
    float getValueForText (const juce::String& text) const override;

    static constexpr const char* bypassedText = "Bypassed";
    static constexpr const char* activeText = "Active";

    bool isAutomatable() const override { return false; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    std::atomic<float> value { 0.0f };
    const juce::NormalisableRange<float> range { 0.0f, 1.0f, 0.01f, 1.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassParameter)
};
