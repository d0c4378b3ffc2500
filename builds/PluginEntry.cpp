#include "engine/VeltroChordsProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VeltroChordsProcessor();
}
