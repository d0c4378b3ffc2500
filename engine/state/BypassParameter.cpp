#include "engine/state/BypassParameter.h"

#include <cstdlib>

BypassParameter::BypassParameter()
    : juce::RangedAudioParameter ("byps", "Dummy Bypass")
{
    setValue (0.0f);
    sendValueChangedMessageToListeners (0.0f);
}

juce::String BypassParameter::getName (int maximumStringLength) const
{
    return name.substring (0, maximumStringLength);
}

juce::String BypassParameter::getText (float, int) const
{
    return getValue() > 0.5f ? bypassedText : activeText;
}

float BypassParameter::getValueForText (const juce::String& text) const
{
    // Its own texts first: a saved state holds them, and a restore must give the value back.
    const auto trimmed = text.trim();

    if (trimmed == bypassedText)
        return 1.0f;

    if (trimmed == activeText)
        return 0.0f;

    return juce::jlimit (0.0f, 1.0f, (float) std::atof (text.toRawUTF8()));
}
