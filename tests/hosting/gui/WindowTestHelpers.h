/*
 * Helpers for window tests: tick advances the shared timer by hand, and Slots builds the
 * forwarding slots under a ProcessorBase owner so that tests can reach each slot by number.
 */
#pragma once

#include "hosting/HostRig.h"
#include "hosting/ForwardingParameter.h"
#include "hosting/ForwardingSlots.h"
#include "foundation/audio/ProcessorBase.h"
#include "foundation/events/SharedTimer.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace WindowTest
{

inline void tick (int count = 1)
{
    for (int i = 0; i < count; ++i)
        Zel::Events::SharedTimer::getInstance()->tick();
}

/** The 32 forwarding slots, owned by a processor as the plug-in's are. */
struct Slots
{
    Slots() { createForwardingParameters (forwarding, owner); }

    // The slot number is not checked; it must index an existing entry of forwarding.slots.
    ForwardingParameter& operator[] (int slot) const { return *forwarding.slots[(size_t) slot]; }

    Zel::Audio::ProcessorBase owner;
    ForwardingSlots forwarding;
};

} // namespace WindowTest
