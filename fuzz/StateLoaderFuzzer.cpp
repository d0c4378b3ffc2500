// Feeds arbitrary bytes to the state loader, the way a host or a pasted state
// hands them over: as the XML text inside a well-formed block (odd first byte)
// or as a whole state block (even first byte), so that the XML content itself
// is explored. Checks that whatever was loaded is within range, that the state
// saves again, and runs the host manager's part of a sound on the same tree.
#include "engine/state/ProcessorState.h"
#include "foundation/presets/PresetRoots.h"
#include "hosting/SavedSound.h"

#include <cmath>
#include <cstdint>

namespace
{
void check (bool condition)
{
    if (! condition)
        __builtin_trap();
}

juce::MemoryBlock wrapAsStateBlock (const uint8_t* text, size_t size)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) size);
    out.write (text, size);
    out.writeByte (0);
    return block;
}

void checkLoadedState (ProcessorState& state)
{
    check (state.currentEditorKeyboardIdx.get() >= 0 && state.currentEditorKeyboardIdx.get() < ChordTable::numSlots);
    check (std::isfinite (state.pluginGUIWidthMultiplier) && state.pluginGUIWidthMultiplier > 0.0);

    const auto& table = state.chords.getLive();
    check (table.getNumSlots() == ChordTable::numSlots);

    for (auto& slot : table.getSlots())
    {
        check (slot.triggerNote >= 0 && slot.triggerNote <= 127);

        for (auto& note : slot.notes)
            check (note.noteNumber >= 0 && note.noteNumber <= 127);
    }
}

void runSavedSound (const juce::ValueTree& tree)
{
    Zel::Serializing::TreeLoader loader (tree);
    const auto sound = SavedSound::read (loader);

    juce::MemoryBlock pluginState;

    if (sound.decodePluginState (pluginState))
        check (pluginState.getSize() <= SavedSound::maxPluginStateBytes);

    for (int slot = 0; slot < SavedSound::numLinkSlots; ++slot)
    {
        const auto link = sound.linkFor (slot, 40);
        check (link == SavedSound::noLink || (link >= 0 && link < 40));
    }

    check (! sound.isUsable() || sound.hostType.has_value());
    SavedSound::isLoadablePluginFile (sound.pluginFileOrIdentifier, "VST");
    SavedSound::isLoadablePluginFile (sound.pluginFileOrIdentifier, "VST3");
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The loader runs on the message thread: this thread becomes it.
    static juce::ScopedJuceInitialiser_GUI juce;

    if (size == 0)
        return 0;

    const auto block = (data[0] & 1) != 0 ? wrapAsStateBlock (data + 1, size - 1)
                                          : juce::MemoryBlock (data + 1, size - 1);

    ProcessorState state (nullptr);
    loadStateFromBinary (state, block.getData(), (int) block.getSize());
    checkLoadedState (state);

    // Whatever was taken in saves again and loads into a fresh state.
    juce::MemoryBlock saved;
    saveStateToBinary (state, saved, "VeltroChordsState");
    check (saved.getSize() > 8);

    ProcessorState again (nullptr);
    check (loadStateFromBinary (again, saved.getData(), (int) saved.getSize()));
    checkLoadedState (again);

    const auto tree = Zel::Serializing::readTreeFromBinary (block.getData(), (int) block.getSize());

    if (tree.isValid())
    {
        runSavedSound (tree);

        for (const auto& child : tree)
            runSavedSound (child);
    }

    return 0;
}
