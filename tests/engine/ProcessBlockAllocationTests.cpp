#include "common/AllocationCounter.h"
#include "common/ProcessorHarness.h"

#include <gtest/gtest.h>

TEST (CountingAllocator, SeesHeapAllocationsOfEveryKind)
{
    AllocationCounter counter;
    auto vector = std::make_unique<std::vector<int>> (100);
    juce::MidiBuffer midi;
    midi.ensureSize (1000);
    juce::String text ("a string long enough to live on the heap, not inside the object");
    EXPECT_GE (counter.getCount(), 3);
}

/** Mode 1 to 3; the internal synthesiser sounding the chords or no sound
    source (the MIDI pipeline alone); whether the MIDI monitor is open (the
    block then records its MIDI for the monitor, which must not allocate either).
*/
class ProcessBlockAllocations : public ::testing::TestWithParam<std::tuple<int, HostType, bool>>
{
protected:
    void SetUp() override
    {
        h.storeFifteenNoteChords();
        h.setMode (mode());
        h.processor.hostManager.setHostType (source(), false);
        h.processor.monitorEnabled = monitorOpen();
    }

    int mode() const { return std::get<0> (GetParam()); }
    HostType source() const { return std::get<1> (GetParam()); }
    bool monitorOpen() const { return std::get<2> (GetParam()); }

    ProcessorHarness h;
};

TEST_P (ProcessBlockAllocations, NoneAfterTheFirstBlockWhenTheHostReusesItsBuffer)
{
    // JUCE's VST2 and VST3 wrappers keep one MidiBuffer and clear it every block.
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer hostBuffer;
    const auto blocks = ProcessorHarness::glideScript (mode(), 512);
    float loudest = 0.0f;

    const auto runOnce = [&] (bool counted) {
        int total = 0;

        for (auto& events : blocks)
        {
            hostBuffer.clear();

            for (auto& e : events)
                hostBuffer.addEvent (e.message, e.sample);

            AllocationCounter counter;
            h.processor.processBlock (audio, hostBuffer);
            total += counted ? counter.getCount() : 0;
            loudest = juce::jmax (loudest, audio.getMagnitude (0, 0, audio.getNumSamples()));
        }

        return total;
    };

    runOnce (false);
    EXPECT_EQ (runOnce (true), 0);
    EXPECT_EQ (runOnce (true), 0);

    // With the monitor open the blocks were recorded (and only then).
    juce::String recorded;
    h.processor.outputLog.drainTo (recorded);
    EXPECT_EQ (recorded.isNotEmpty(), monitorOpen());

    // The internal synthesiser did sound the chords.
    EXPECT_EQ (loudest > 0.1f, source() == HostType::internalSynth);
}

TEST_P (ProcessBlockAllocations, OnlyTheHostsOwnBufferGrowsWhenItIsFreshEveryBlock)
{
    // A host that hands over a new, unreserved buffer every block: the only
    // allocation left is that buffer taking the block's output, at most once.
    juce::AudioBuffer<float> audio (2, 512);
    const auto blocks = ProcessorHarness::glideScript (mode(), 512);

    for (int pass = 0; pass < 3; ++pass)
    {
        for (auto& events : blocks)
        {
            juce::MidiBuffer fresh;

            for (auto& e : events)
                fresh.addEvent (e.message, e.sample);

            const auto inputBytes = fresh.data.size();
            int allocations = 0;

            {
                AllocationCounter counter;
                h.processor.processBlock (audio, fresh);
                allocations = counter.getCount();
            }

            if (pass > 0)
            {
                EXPECT_LE (allocations, 1) << "pass " << pass;

                if (fresh.data.size() <= inputBytes)
                    EXPECT_EQ (allocations, 0) << "output fitted into the input's storage";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (AllModes, ProcessBlockAllocations,
                          ::testing::Combine (::testing::Values (1, 2, 3),
                                              ::testing::Values (HostType::silence, HostType::internalSynth),
                                              ::testing::Bool()),
                          [] (const auto& info) {
                              return "Mode" + std::to_string (std::get<0> (info.param)) + (std::get<1> (info.param) == HostType::silence ? "NoSource" : "InternalSynth") + (std::get<2> (info.param) ? "MonitorOpen" : "MonitorClosed");
                          });
