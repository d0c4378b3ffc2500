/*
 * Maps the "Mode" choice parameter's indices to play-mode numbers through a three-entry table in
 * the order Fixed, Veltro, Real Time. makeModes builds that table both for the choice names and
 * for the modes field, so the two always match.
 */
#include "engine/state/ModeBoxParameter.h"

namespace
{
std::vector<ModeBoxParameter::Mode> makeModes()
{
    return { { toModeNumber (PlayMode::fixed), "Fixed" },
             { toModeNumber (PlayMode::veltro), "Veltro" },
             { toModeNumber (PlayMode::realTime), "Real Time" } };
}
}

ModeBoxParameter::ModeBoxParameter (const juce::String& parameterID, const juce::String& parameterName)
    : juce::AudioParameterChoice (parameterID, parameterName, getChoiceNames(), 0)
    , modes (makeModes())
{
}

int ModeBoxParameter::getCurrentValue() const
{
    // The index is clamped, so even an out-of-range index reads a table entry.
    const auto index = juce::jlimit (0, (int) modes.size() - 1, getIndex());
    return modes[(size_t) index].mode;
}

PlayMode ModeBoxParameter::getPlayMode() const
{
    // Every entry of the table is a play mode.
    return playModeFromNumber (getCurrentValue()).value_or (PlayMode::fixed);
}

void ModeBoxParameter::setMode (int mode)
{
    if (mode == getCurrentValue())
        return;

    // An unknown number gives -1, clamped to 0 (Fixed); for example, Veltro is index 1, normalised
    // to 0.5, and Real Time is index 2, normalised to 1.0.
    const auto index = juce::jmax (0, indexOfMode (mode));
    const auto normalised = convertTo0to1 ((float) index);
    // Called through the base-class reference, where setValue is public.
    static_cast<juce::AudioProcessorParameter&> (*this).setValue (normalised);
    sendValueChangedMessageToListeners (normalised);
}

int ModeBoxParameter::indexOfMode (int mode) const
{
    for (size_t i = 0; i < modes.size(); ++i)
        if (modes[i].mode == mode)
            return (int) i;

    return -1;
}

juce::StringArray ModeBoxParameter::getChoiceNames()
{
    juce::StringArray names;

    for (auto& mode : makeModes())
        names.add (mode.text);

    return names;
}
