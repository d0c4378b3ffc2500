/*
 * Checks the processor's host-facing surface: the host parameters line up one to one with the
 * entries of its parameter set, a bypass parameter exists with the expected ID, and processBlock
 * filters the incoming MIDI by dropping program changes and keeping controller 7 messages.
 */
#include "engine/VeltroChordsProcessor.h"

#include <gtest/gtest.h>

TEST (VeltroChordsProcessor, HandsItsFourteenParametersToTheHost)
{
    VeltroChordsProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_GE (parameters.size(), 14);

    const auto& entries = processor.state.params.getEntries();

    // Host index i must hold the same object that entry i owns, so the host's parameter order
    // follows the entry order.
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ (parameters[(int) i], entries[i].holder->get());

    auto* bypass = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getBypassParameter());
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->paramID, "byps");
    EXPECT_EQ (processor.bendRangeParameter->getCurrentValue(), 48);
    EXPECT_FALSE (processor.state.params.hasHiddenProcessor());
}

TEST (VeltroChordsProcessor, RoutesTheInputOfEveryBlock)
{
    VeltroChordsProcessor processor;
    // The processor is prepared at 48 kHz with 64-sample blocks, matching the buffer below.
    processor.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 5), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 1);
    processor.processBlock (audio, midi);

    int programChanges = 0, controllers = 0;

    // The MIDI buffer is counted after processing because processBlock takes it by reference and
    // rewrites it in place.
    for (const auto m : midi)
    {
        programChanges += m.getMessage().isProgramChange() ? 1 : 0;
        controllers += m.getMessage().isControllerOfType (7) ? 1 : 0;
    }

    EXPECT_EQ (programChanges, 0);
    EXPECT_EQ (controllers, 1);
}
