/*
 * Times the MIDI monitor's text logging from three sides: draining 10,000 logged events onto a
 * full monitor text, a TextLogger processing one 64-event block, and a TextLog adding one pressed
 * record. Each benchmark keeps its pending records bounded by draining them with the timing
 * paused: before every drain in the first, every 200 blocks in the second, and every 4,000 records
 * in the third.
 */
#include <foundation/midi/MonitorText.h>
#include <foundation/midi/TextLog.h>
#include <foundation/midi/TextLogger.h>

#include <benchmark/benchmark.h>

namespace
{
// Builds exactly maxLines lines, each ending in a newline, with channels cycling 1 to 16.
juce::String fullMonitorText()
{
    juce::String text;

    for (int i = 0; i < Zel::Midi::MonitorText::maxLines; ++i)
        text << "[Note On] C3 [Velocity] 100 [Channel] " << (i % 16 + 1) << "\n";

    return text;
}
} // namespace

// The message thread's drain of 10,000 pending events onto a monitor text that
// already holds its full 2,000 lines.
static void BM_TextLoggerDrainTenThousandOntoFullLog (benchmark::State& state)
{
    Zel::Midi::Processors::TextLogger logger;
    const auto full = fullMonitorText();

    juce::MidiBuffer block;

    // Four event kinds in turn by i % 4, at sample positions 0 to 99; for example i = 5 gives a
    // pitch wheel on channel 6 with value 8192 + 250 = 8442.
    for (int i = 0; i < 100; ++i)
    {
        if (i % 4 == 0)
            block.addEvent (juce::MidiMessage::noteOn (i % 16 + 1, 36 + i % 48, (juce::uint8) 100), i);
        else if (i % 4 == 1)
            block.addEvent (juce::MidiMessage::pitchWheel (i % 16 + 1, 8192 + i * 50), i);
        else if (i % 4 == 2)
            block.addEvent (juce::MidiMessage::controllerEvent (1, 1 + i % 100, i), i);
        else
            block.addEvent (juce::MidiMessage::noteOff (i % 16 + 1, 36 + i % 48), i);
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        // 100 blocks of 100 events make the 10,000 pending events; these and the copy of the full
        // text stay outside the timing, so only drainTo is measured.
        for (int i = 0; i < 100; ++i)
            logger.process (block);

        auto text = full;
        state.ResumeTiming();

        logger.drainTo (text);
        benchmark::DoNotOptimize (text.getCharPointer().getAddress());
    }
}

BENCHMARK (BM_TextLoggerDrainTenThousandOntoFullLog)->Unit (benchmark::kMillisecond);

// The audio thread's side: logging one block of 64 events.
static void BM_TextLoggerProcessBlock (benchmark::State& state)
{
    Zel::Midi::Processors::TextLogger logger;
    juce::MidiBuffer block;

    for (int i = 0; i < 64; ++i)
        block.addEvent (juce::MidiMessage::pitchWheel (i % 16 + 1, 8192 + i), i);

    juce::String text;
    int blocks = 0;

    for (auto _ : state)
    {
        logger.process (block);

        // Every 200 blocks, 12,800 events, the records are drained and the text emptied untimed.
        if (++blocks == 200)
        {
            state.PauseTiming();
            logger.drainTo (text);
            text.clear();
            blocks = 0;
            state.ResumeTiming();
        }
    }
}

BENCHMARK (BM_TextLoggerProcessBlock)->Unit (benchmark::kMicrosecond);

// The chord engine's side: one "[pressed]" record of three triggers.
static void BM_TextLogAddPressed (benchmark::State& state)
{
    Zel::Midi::TextLog log;
    const std::vector<int> triggers { 36, 40, 43 };
    juce::String text;
    int added = 0;

    for (auto _ : state)
    {
        log.addPressed (triggers);

        if (++added == 4000)
        {
            state.PauseTiming();
            log.drainTo (text);
            text.clear();
            added = 0;
            state.ResumeTiming();
        }
    }
}

BENCHMARK (BM_TextLogAddPressed);
