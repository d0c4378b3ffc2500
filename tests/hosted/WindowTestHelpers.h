#pragma once

#include "hosting/HostingTestHelpers.h"
#include "hosting/ForwardingParameter.h"
#include "hosting/ForwardingSlots.h"
#include "foundation/audio/ProcessorBase.h"
#include "toolkit/ToolkitTestHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <initializer_list>

namespace WindowTest
{

using ToolkitTest::tick;

/** An in-process instrument with numParameters parameters "P1", "P2"...,
    of which those listed in fixed are not automatable.
*/
struct PlainInstrument : public Zel::Audio::ProcessorBase
{
    struct Param : public juce::AudioParameterFloat
    {
        Param (int i, bool automatable)
            : juce::AudioParameterFloat (juce::ParameterID ("p" + juce::String (i), 1), "P" + juce::String (i + 1), 0.0f, 1.0f, 0.5f)
            , canAutomate (automatable)
        {
        }
        bool isAutomatable() const override { return canAutomate; }
        const bool canAutomate;
    };

    PlainInstrument (int numParameters, std::initializer_list<int> fixed)
    {
        for (int i = 0; i < numParameters; ++i)
            addParameter (new Param (i, std::find (fixed.begin(), fixed.end(), i) == fixed.end()));
    }
};

/** The 32 forwarding slots, owned by a processor as the plug-in's are. */
struct Slots
{
    Slots() { createForwardingParameters (forwarding, owner); }

    ForwardingParameter& operator[] (int slot) const { return *forwarding.slots[(size_t) slot]; }

    Zel::Audio::ProcessorBase owner;
    ForwardingSlots forwarding;
};

} // namespace WindowTest
