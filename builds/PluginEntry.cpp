#include "engine/VeltroChordsProcessor.h"
#include "foundation/resources/Registry.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The registry's load-time registration carries the embedded art and fonts;
    // naming it here keeps it in the plug-in file whatever the views link.
    Zel::Resources::getRegistry();

    return new VeltroChordsProcessor();
}
