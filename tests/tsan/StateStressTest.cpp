// Built with ThreadSanitizer: several host threads save the processor's state
// while another restores two states in turn, the audio thread renders through
// the internal synthesiser and the message thread runs its queue. Every block
// saved must be one of the two states, whole; the audio thread must never wait.
#include "common/MessagePump.h"
#include "common/StateBlocks.h"
#include "engine/VeltroChordsProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using StateBlocks::treeOf;

/** The tree without the "Save State Change" toggle, which the plug-in flips on its own. */
juce::ValueTree comparable (juce::ValueTree tree)
{
    auto params = tree.getChildWithName ("Params");
    params.removeChild (params.getChildWithProperty ("Name", "dummy"), nullptr);
    return tree;
}

juce::MemoryBlock stateWith (int keyboardIndex, int mode, int chordRoot)
{
    VeltroChordsProcessor source;
    source.state.currentEditorKeyboardIdx.set (keyboardIndex);
    source.state.params.mode->setMode (mode);
    source.state.params.triggerVelocity->setValueNotifyingHost ((float) keyboardIndex / 10.0f);

    for (int slot = 0; slot < 8; ++slot)
    {
        std::vector<int> notes;

        for (int i = 0; i < 15; ++i)
            notes.push_back (chordRoot + slot + i * 3);

        source.state.chords.getLive().slotAt (slot).setNotes (notes);
    }

    source.state.chords.getLive().notifyChanged (true);

    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}
} // namespace

TEST (StateStress, SaversSeeWholeStatesWhileARestorerAlternatesAndTheAudioThreadRenders)
{
    constexpr int savers = 4;
    constexpr int restores = 60;

    const juce::MemoryBlock states[] = { stateWith (2, 2, 40), stateWith (6, 3, 43) };
    const juce::ValueTree expected[] = { comparable (treeOf (states[0])), comparable (treeOf (states[1])) };

    VeltroChordsProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.setStateInformation (states[0].getData(), (int) states[0].getSize());

    std::atomic<bool> stop { false };
    std::atomic<int> finished { 0 }, torn { 0 }, saves { 0 }, blocks { 0 };
    std::atomic<double> longestBlockMs { 0.0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int n = 0; ! stop; ++n)
        {
            midi.clear();

            if (n % 40 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 2 * ((n / 40) % 3), (juce::uint8) 100), 0);

            if (n % 40 == 30)
                midi.addEvent (juce::MidiMessage::noteOff (1, 36 + 2 * ((n / 40) % 3)), 10);

            midi.addEvent (juce::MidiMessage::pitchWheel (1, (n * 701) % 16384), 100);

            const auto start = juce::Time::getMillisecondCounterHiRes();
            processor.processBlock (buffer, midi);
            const auto took = juce::Time::getMillisecondCounterHiRes() - start;

            if (took > longestBlockMs)
                longestBlockMs = took;

            ++blocks;
        }
    });

    std::vector<std::thread> threads;

    for (int s = 0; s < savers; ++s)
    {
        threads.emplace_back ([&] {
            while (finished.load() == 0)
            {
                juce::MemoryBlock block;
                processor.getStateInformation (block);
                const auto tree = comparable (treeOf (block));

                if (! tree.isEquivalentTo (expected[0]) && ! tree.isEquivalentTo (expected[1]))
                    ++torn;

                ++saves;
            }
        });
    }

    threads.emplace_back ([&] {
        for (int r = 0; r < restores; ++r)
            processor.setStateInformation (states[r % 2].getData(), (int) states[r % 2].getSize());

        ++finished;
    });

    MessagePump::runUntil ([&] { return finished.load() > 0; }, 600000);

    for (auto& t : threads)
        t.join();

    stop = true;
    audio.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_GT (saves.load(), restores);
    EXPECT_GT (blocks.load(), 0);

    // Never held up by a save or restore (which may wait half a second for the
    // message thread): a block takes a few milliseconds even instrumented.
    EXPECT_LT (longestBlockMs.load(), 250.0);

    // The last state restored is the one in effect.
    juce::MemoryBlock last;
    processor.getStateInformation (last);
    EXPECT_TRUE (comparable (treeOf (last)).isEquivalentTo (expected[(restores - 1) % 2]));
}
