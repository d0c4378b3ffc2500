#pragma once

#include "hosting/MPEPluginDescription.h"

#include <juce_core/juce_core.h>

/** The state block of a processor that hosts the fixture with C major on
    trigger 36 and D minor on trigger 38 in FIXED mode. The known-plug-in list
    file (under the program's home) is written with the fixture in it, as a
    scan would. Empty when the fixture cannot be hosted.
*/
juce::MemoryBlock buildHostedState (const MPEPluginDescription& fixture);
