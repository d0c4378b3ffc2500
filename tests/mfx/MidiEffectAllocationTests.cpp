// The edition's blocks run the whole MIDI pipeline and clear the audio: after
// the first pass through a script nothing on the way allocates.

#include "common/AllocationCounter.h"
#include "common/ProcessorHarness.h"

#include <gtest/gtest.h>

class MidiEffectAllocations : public ::testing::TestWithParam<std::tuple<int, int>>
{
protected:
    int mode() const { return std::get<0> (GetParam()); }
    int blockSize() const { return std::get<1> (GetParam()); }
};

TEST_P (MidiEffectAllocations, NoneAfterTheFirstPass)
{
    ProcessorHarness h;
    h.processor.prepareToPlay (48000.0, blockSize());
    h.storeFifteenNoteChords();
    h.setMode (mode());

    // A host keeps one buffer and clears it every block, as JUCE's VST2 wrapper does.
    juce::AudioBuffer<float> audio (2, blockSize());
    juce::MidiBuffer hostBuffer;
    const auto blocks = ProcessorHarness::glideScript (mode(), blockSize());
    int notesOut = 0;

    const auto runOnce = [&] {
        long long allocations = 0;

        for (auto& events : blocks)
        {
            hostBuffer.clear();

            for (auto& e : events)
                hostBuffer.addEvent (e.message, e.sample);

            {
                AllocationCounter counter;
                h.processor.processBlock (audio, hostBuffer);
                allocations += counter.getCount();
            }

            for (const auto m : hostBuffer)
                notesOut += m.getMessage().isNoteOn() ? 1 : 0;

            EXPECT_EQ (audio.getMagnitude (0, blockSize()), 0.0f);
        }

        return allocations;
    };

    runOnce();
    EXPECT_EQ (runOnce(), 0);
    EXPECT_EQ (runOnce(), 0);
    EXPECT_GT (notesOut, 0);
}

INSTANTIATE_TEST_SUITE_P (AllModes, MidiEffectAllocations,
                          ::testing::Combine (::testing::Values (1, 2, 3), ::testing::Values (64, 512)),
                          [] (const auto& info) {
                              return "Mode" + std::to_string (std::get<0> (info.param)) + "Block" + std::to_string (std::get<1> (info.param));
                          });
