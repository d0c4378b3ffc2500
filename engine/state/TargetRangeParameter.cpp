/*
 * A choice parameter whose four choices map to pitch-bend ranges in semitones. The choice names
 * and the ranges vector come from the same list, so index i names and means the same entry.
 */
#include "engine/state/TargetRangeParameter.h"

namespace
{
std::vector<TargetRangeParameter::Range> makeRanges()
{
    return { { 2, "2" }, { 12, "12" }, { 24, "24" }, { 48, "48" } };
}
}

// Default index 3 selects the 48-semitone range.
TargetRangeParameter::TargetRangeParameter (const juce::String& parameterID, const juce::String& parameterName)
    : juce::AudioParameterChoice (parameterID, parameterName, getChoiceNames(), 3)
    , ranges (makeRanges())
{
}

int TargetRangeParameter::getCurrentValue() const
{
    const auto index = juce::jlimit (0, (int) ranges.size() - 1, getIndex());
    return ranges[(size_t) index].semitones;
}

void TargetRangeParameter::setIndex (int index)
{
    index = juce::jlimit (0, (int) ranges.size() - 1, index);

    if (index == getIndex())
        return;

    // setValue is called through the base class to store the normalised value, and the listeners
    // are sent that same value.
    const auto normalised = convertTo0to1 ((float) index);
    static_cast<juce::AudioProcessorParameter&> (*this).setValue (normalised);
    sendValueChangedMessageToListeners (normalised);
}

juce::StringArray TargetRangeParameter::getChoiceNames()
{
    juce::StringArray names;

    for (auto& range : makeRanges())
        names.add (range.text);

    return names;
}
