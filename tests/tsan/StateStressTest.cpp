// Built with ThreadSanitizer: several host threads save the processor's state
// while another restores two states in turn, the audio thread renders through
// the internal synthesiser and the message thread runs its queue. Every block
// saved must be one of the two states, whole; the audio thread must never wait.
#include "common/HangLimit.h"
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

/** An audio thread rendering blocks through the processor until it is
    destroyed: a chord trigger now and then and the wheel moving in every block.
*/
class AudioThread
{
public:
    explicit AudioThread (VeltroChordsProcessor& p)
        : processor (p)
    {
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    /** Blocks rendered so far; any thread. */
    int getBlocks() const noexcept { return blocks.load(); }

private:
    void run()
    {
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
            processor.processBlock (buffer, midi);
            ++blocks;
        }
    }

    VeltroChordsProcessor& processor;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread thread { [this] { run(); } };
};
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

    std::atomic<int> finished { 0 }, torn { 0 }, saves { 0 }, lastRestored { -1 };
    auto audio = std::make_unique<AudioThread> (processor);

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

    // The restores go on until the savers have saved more often than they
    // restored, however the machine shares its time among the threads.
    threads.emplace_back ([&] {
        for (int r = 0; r < restores || saves.load() <= restores; ++r)
        {
            processor.setStateInformation (states[r % 2].getData(), (int) states[r % 2].getSize());
            lastRestored = r;
        }

        ++finished;
    });

    const auto done = MessagePump::runUntil ([&] { return finished.load() > 0; });

    for (auto& t : threads)
        t.join();

    // Rendering went on throughout; let it render a few more blocks before it stops.
    const auto blocksRendered = audio->getBlocks();
    EXPECT_TRUE (pollUntil ([&] { return audio->getBlocks() > blocksRendered + 10; })) << "the audio thread hung";
    audio.reset();

    EXPECT_TRUE (done) << "the restores hung";
    EXPECT_EQ (torn.load(), 0);
    EXPECT_GT (saves.load(), restores);

    // The last state restored is the one in effect.
    juce::MemoryBlock last;
    processor.getStateInformation (last);
    EXPECT_TRUE (comparable (treeOf (last)).isEquivalentTo (expected[lastRestored.load() % 2]));
}

TEST (StateStress, TheAudioThreadRendersOnWhileARestoreWaitsForABusyMessageThread)
{
    const juce::MemoryBlock states[] = { stateWith (2, 2, 40), stateWith (6, 3, 43) };

    VeltroChordsProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.setStateInformation (states[0].getData(), (int) states[0].getSize());

    // The restore below waits for the message thread for as long as the test
    // holds it, and the audio thread renders all the while: were any of its
    // paths to wait for a restore, the state's lock or the message thread,
    // it would render nothing until the test let go.
    processor.savedState.setLongestWaitMs (10 * hangLimitMs);
    auto audio = std::make_unique<AudioThread> (processor);
    const auto requests = processor.savedState.getCaptureRequestCount();
    std::atomic<bool> restored { false };
    std::thread restorer;
    auto asked = false, rendered = false;

    {
        // As the message thread holds it through a whole save or load; and this
        // thread, the message thread, runs no messages meanwhile.
        const juce::ScopedLock stateHeld (processor.state.lock);

        restorer = std::thread ([&] {
            processor.setStateInformation (states[1].getData(), (int) states[1].getSize());
            restored = true;
        });

        asked = pollUntil ([&] { return processor.savedState.getCaptureRequestCount() > requests; });
        const auto blocksBefore = audio->getBlocks();
        rendered = asked && pollUntil ([&] { return audio->getBlocks() >= blocksBefore + 100; });
    }

    EXPECT_TRUE (asked) << "the restore never asked the message thread: it hung before";
    EXPECT_TRUE (rendered) << "the audio thread hung: it waited for the restore, the state or the message thread";
    EXPECT_FALSE (restored.load()) << "the restore returned before the message thread loaded it";

    // Let go: the message thread loads the state and the restore returns.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return restored.load(); })) << "the restore hung";
    restorer.join();
    audio.reset();

    EXPECT_EQ (processor.state.currentEditorKeyboardIdx.get(), 6);
    EXPECT_EQ (processor.savedState.getExpiredWaitCount(), 0);
}
