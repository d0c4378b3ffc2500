// Feeds arbitrary bytes to the state loader, either as a whole host block or
// as the XML text inside a well-formed block header, then saves the result.
#include "engine/ProcessorState.h"
#include "foundation/presets/PresetRoots.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static juce::ScopedJuceInitialiser_GUI juce;

    if (size == 0)
        return 0;

    ProcessorState state (nullptr);

    if ((data[0] & 1) != 0)
    {
        juce::MemoryOutputStream block;
        block.writeInt (0x21324356);
        block.writeInt ((int) size - 1);
        block.write (data + 1, size - 1);
        block.writeByte (0);
        loadStateFromBinary (state, block.getData(), (int) block.getDataSize());
    }
    else
    {
        loadStateFromBinary (state, data + 1, (int) size - 1);
    }

    // Whatever was loaded must leave a state that saves and has eight slots.
    juce::MemoryBlock saved;
    saveStateToBinary (state, saved, "VeltroChordsState");

    if (state.chords.getLive().getNumSlots() != 8 || state.currentEditorKeyboardIdx < 0 || state.currentEditorKeyboardIdx > 7
        || ! (state.pluginGUIWidthMultiplier > 0.0))
        __builtin_trap();

    return 0;
}
