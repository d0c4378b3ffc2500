#include "HostedState.h"

#include "engine/VeltroChordsProcessor.h"

juce::MemoryBlock buildHostedState (const MPEPluginDescription& fixture, const std::vector<int>& firstChord)
{
    VeltroChordsProcessor processor;
    auto& manager = processor.hostManager;
    manager.getKnownPlugins().addType (fixture);

    if (! manager.getKnownPlugins().saveToSettings() || ! manager.selectKnownPlugin (createIdentifierString (fixture)))
        return {};

    manager.setHostType (HostType::hostedPlugin, true);

    if (manager.getHostType() != HostType::hostedPlugin)
        return {};

    processor.state.params.mode->setMode (0);
    auto& live = processor.state.chords.getLive();
    live.slotAt (0).setNotes (firstChord);
    live.slotAt (1).setNotes ({ 62, 65, 69 });
    live.notifyChanged (true);

    juce::MemoryBlock block;
    saveStateToBinary (processor.state, block, "VeltroChordsState");
    return block;
}
