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
    return getValue() > 0.5f ? "Bypassed" : "Active";
}

float BypassParameter::getValueForText (const juce::String& text) const
{
    return juce::jlimit (0.0f, 1.0f, (float) std::atof (text.toRawUTF8()));
}
