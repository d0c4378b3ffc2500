/*
 * Checks how the processor's test synthesiser is set up, and that the MIDI monitor logs only while
 * monitorEnabled is set. Each log is read by draining it into a string.
 */
#include <engine/VeltroChordsProcessor.h>

#include <gtest/gtest.h>

TEST (ProcessorTestSynth, IsInLegacyModeOnAllChannelsWithTheDefaultBendRange)
{
    VeltroChordsProcessor processor;

    EXPECT_TRUE (processor.testSynth.isLegacyModeEnabled());
    // juce::Range is end-exclusive, so (1, 17) covers MIDI channels 1 to 16.
    EXPECT_EQ (processor.testSynth.getLegacyModeChannelRange(), juce::Range<int> (1, 17));
    EXPECT_EQ (processor.testSynth.getLegacyModePitchbendRange(), 48);
}

TEST (ProcessorTestSynth, IsPreparedWithTheProcessor)
{
    VeltroChordsProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    EXPECT_EQ (processor.testSynth.getSampleRate(), 48000.0);

    // Prepared: the synth renders a note into a stereo block.
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    // A note on channel 2 sounds because legacy mode spans all channels. The magnitude is then
    // read from buffer channel 1, the second of the stereo pair.
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
    processor.testSynth.renderNextBlock (buffer, midi);
    EXPECT_GT (buffer.getMagnitude (1, 0, 256), 0.01f);
}

TEST (ProcessorMonitor, LogsInputAndOutputOnlyWhileEnabled)
{
    VeltroChordsProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> audio (2, 256);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 0);
    // monitorEnabled has not been set yet, so this block must leave both logs empty.
    processor.processBlock (audio, midi);

    juce::String input, output;
    processor.inputLog.drainTo (input);
    processor.outputLog.drainTo (output);
    EXPECT_TRUE (input.isEmpty());
    EXPECT_TRUE (output.isEmpty());

    processor.monitorEnabled = true;
    midi.clear();
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 5), 3);
    processor.processBlock (audio, midi);

    processor.inputLog.drainTo (input);
    processor.outputLog.drainTo (output);
    // Controllers other than the sustain pedal pass through to the output.
    // A controller other than the sustain pedal passes through to the output.
    EXPECT_EQ (input, "[CC] 1 [value] 5 [Channel] 1\n");
    // The check uses contains rather than equality, because the output log may hold more than the
    // passed-through controller.
    EXPECT_TRUE (output.contains ("[CC] 1 [value] 5 [Channel] 1\n"));
}
