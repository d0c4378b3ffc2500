/*
 * Checks TextLogger. process() queues the events of a MIDI buffer, and drainTo turns them into
 * monitor lines placed newest first in front of the kept text. describe sets one line format per
 * message kind. Raw bytes that fit no known kind are shown as hex. The kept text is capped at
 * MonitorText::maxLines. Events past maxPendingEvents are dropped and counted, and room returns
 * after a drain. Long SysEx must be kept whole, and process must not allocate. One test runs
 * process on a second thread while the main thread drains, and checks that each event yields
 * exactly one line.
 */
#include "common/AllocationCounter.h"

#include <foundation/midi/MonitorText.h>
#include <foundation/midi/TextLogger.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using Zel::Midi::Processors::TextLogger;

namespace
{
// Events go at positions 0, 1, 2 and on, so their order in the buffer is the list order.
juce::MidiBuffer bufferOf (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer midi;
    int position = 0;

    for (auto& m : messages)
        midi.addEvent (m, position++);

    return midi;
}

juce::MidiMessage sysex()
{
    const juce::uint8 bytes[] { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 };
    return juce::MidiMessage (bytes, (int) sizeof (bytes));
}

// Builds the message from exactly these bytes, so a short or unusual message can be described.
juce::MidiMessage raw (std::initializer_list<juce::uint8> bytes)
{
    std::vector<juce::uint8> data (bytes);
    return juce::MidiMessage (data.data(), (int) data.size());
}

struct DescribeCase
{
    juce::MidiMessage message;
    const char* line;
};
} // namespace

class DescribeLine : public ::testing::TestWithParam<DescribeCase>
{
};

TEST_P (DescribeLine, MatchesTheMonitorFormat)
{
    EXPECT_EQ (TextLogger::describe (GetParam().message), juce::String (GetParam().line));
}

// Note 60 is named C3 here, and note 0 is C-2. A note-on with velocity 0 is shown as Note Off. CC
// 123 and CC 120 both read "[All notes off]" with no space before the channel. Other controllers
// use the generic CC form, and a meta event only its tag. SysEx and system messages appear as
// space-separated lowercase hex bytes.
INSTANTIATE_TEST_SUITE_P (
    Lines, DescribeLine,
    ::testing::Values (
        DescribeCase { juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), "[Note On] C3 [Velocity] 100 [Channel] 2" },
        DescribeCase { juce::MidiMessage::noteOn (16, 0, (juce::uint8) 1), "[Note On] C-2 [Velocity] 1 [Channel] 16" },
        DescribeCase { juce::MidiMessage::noteOn (1, 61, (juce::uint8) 0), "[Note Off] C#3 [Velocity] 0 [Channel] 1" },
        DescribeCase { juce::MidiMessage::noteOff (3, 127, (juce::uint8) 64), "[Note Off] G8 [Velocity] 64 [Channel] 3" },
        DescribeCase { juce::MidiMessage::programChange (4, 12), "[Program Change] 12 [Channel] 4" },
        DescribeCase { juce::MidiMessage::pitchWheel (3, 8192), "[Pitch bend] 8192 [Channel] 3" },
        DescribeCase { juce::MidiMessage::pitchWheel (9, 16383), "[Pitch bend] 16383 [Channel] 9" },
        DescribeCase { juce::MidiMessage::aftertouchChange (5, 62, 33), "[Aftertouch] D3: 33 [Channel] 5" },
        DescribeCase { juce::MidiMessage::channelPressureChange (6, 90), "[Channel pressure] 90 [Channel] 6" },
        DescribeCase { juce::MidiMessage::controllerEvent (7, 123, 0), "[All notes off][Channel] 7" },
        DescribeCase { juce::MidiMessage::controllerEvent (8, 120, 0), "[All notes off][Channel] 8" },
        DescribeCase { juce::MidiMessage::controllerEvent (1, 64, 127), "[CC] 64 [value] 127 [Channel] 1" },
        DescribeCase { juce::MidiMessage::controllerEvent (1, 6, 48), "[CC] 6 [value] 48 [Channel] 1" },
        DescribeCase { juce::MidiMessage::textMetaEvent (1, "x"), "[Meta event]" },
        DescribeCase { sysex(), "f0 7e 7f 06 01 f7" },
        DescribeCase { juce::MidiMessage::midiClock(), "f8" },
        DescribeCase { juce::MidiMessage::songPositionPointer (3), "f2 03 00" },
        DescribeCase { raw ({ 0x90, 0x3c }), "90 3c" })); // a note-on cut short shows its bytes

TEST (TextLogger, DrainingNothingLeavesTheTextUnchanged)
{
    TextLogger logger;
    juce::String text ("old line\n");
    logger.drainTo (text);
    EXPECT_EQ (text, "old line\n");
}

TEST (TextLogger, NewestLineComesFirstInFrontOfTheText)
{
    TextLogger logger;
    logger.process (bufferOf ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 10),
                                juce::MidiMessage::controllerEvent (1, 64, 127),
                                juce::MidiMessage::pitchWheel (3, 8192) }));

    juce::String text ("T\n");
    logger.drainTo (text);

    EXPECT_EQ (text, "[Pitch bend] 8192 [Channel] 3\n"
                     "[CC] 64 [value] 127 [Channel] 1\n"
                     "[Note On] C3 [Velocity] 10 [Channel] 1\n"
                     "T\n");

    // Drained events are gone.
    logger.drainTo (text);
    EXPECT_TRUE (text.endsWith ("T\n"));
    // The second drain added nothing: the three event lines and "T" are still the only four lines.
    EXPECT_EQ (juce::StringArray::fromLines (text.trimEnd()).size(), 4);
}

TEST (TextLogger, ABlockLoggedTwiceYieldsEveryEventTwice)
{
    TextLogger logger;
    const auto block = bufferOf ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 10),
                                   juce::MidiMessage::noteOff (1, 60) });
    // The same buffer is processed twice, so each event is queued once per call.
    logger.process (block);
    logger.process (block);

    juce::String text;
    logger.drainTo (text);

    const auto lines = juce::StringArray::fromLines (text.trimEnd());
    ASSERT_EQ (lines.size(), 4);
    EXPECT_EQ (lines[0], lines[2]);
    EXPECT_EQ (lines[1], lines[3]);
    // Newest first: the second pass's note-off leads, then its note-on, then the first pass's
    // pair.
    EXPECT_TRUE (lines[0].startsWith ("[Note Off]"));
    EXPECT_TRUE (lines[1].startsWith ("[Note On]"));
}

TEST (TextLogger, KeptTextIsCappedAtTheNewestLines)
{
    TextLogger logger;
    juce::String text;

    for (int round = 0; round < 3; ++round)
    {
        juce::MidiBuffer midi;

        // Three rounds give 2700 events numbered 0 to 2699, each value the event's number modulo
        // 128.
        for (int i = 0; i < 900; ++i)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, (round * 900 + i) % 128), i);

        logger.process (midi);
        logger.drainTo (text);
    }

    const auto lines = juce::StringArray::fromLines (text.trimEnd());
    ASSERT_EQ (lines.size(), Zel::Midi::MonitorText::maxLines);
    EXPECT_EQ (lines[0], "[CC] 1 [value] " + juce::String ((3 * 900 - 1) % 128) + " [Channel] 1");
    EXPECT_EQ (lines[1999], "[CC] 1 [value] " + juce::String ((3 * 900 - 2000) % 128) + " [Channel] 1");
    EXPECT_TRUE (text.endsWith ("\n"));
}

TEST (TextLogger, AFullListDropsAndCountsEvents)
{
    TextLogger logger;
    juce::MidiBuffer midi;

    for (int i = 0; i < 1000; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

    // Enough rounds of 1000 to pass maxPendingEvents. Everything past it is expected to be dropped
    // and counted.
    const auto rounds = TextLogger::maxPendingEvents / 1000 + 1;

    for (int i = 0; i < rounds; ++i)
        logger.process (midi);

    EXPECT_EQ (logger.getNumDropped(), rounds * 1000 - TextLogger::maxPendingEvents);

    juce::String text;
    logger.drainTo (text);
    // More events are pending than the cap allows, yet the drained text still holds only maxLines
    // lines.
    EXPECT_EQ (juce::StringArray::fromLines (text.trimEnd()).size(), Zel::Midi::MonitorText::maxLines);

    // Room is available again after the drain.
    logger.process (bufferOf ({ juce::MidiMessage::noteOn (2, 61, (juce::uint8) 1) }));
    text.clear();
    logger.drainTo (text);
    EXPECT_EQ (text, "[Note On] C#3 [Velocity] 1 [Channel] 2\n");
}

TEST (TextLogger, LongSysExWithinTheByteRoomIsKeptWhole)
{
    TextLogger logger;
    // 300 bytes: f0, then 298 bytes of 0x11, then f7. createSysExMessage takes the body without f0
    // and f7 and adds them back.
    std::vector<juce::uint8> bytes (300, 0x11);
    bytes.front() = 0xf0;
    bytes.back() = 0xf7;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::createSysExMessage (bytes.data() + 1, (int) bytes.size() - 2), 0);
    logger.process (midi);

    juce::String text;
    logger.drainTo (text);
    // A group size of 1 separates every byte with a space, matching the monitor's hex format.
    EXPECT_EQ (text, juce::String::toHexString (bytes.data(), (int) bytes.size(), 1) + "\n");
}

TEST (TextLogger, ProcessAllocatesNothing)
{
    TextLogger logger;
    // A note, a SysEx and a bend, so every kind of entry is exercised while the counter runs.
    const auto block = bufferOf ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 10), sysex(),
                                   juce::MidiMessage::pitchWheel (2, 100) });
    juce::String text;

    for (int round = 0; round < 3; ++round)
    {
        {
            AllocationCounter counter;

            for (int i = 0; i < 100; ++i)
                logger.process (block);

            // Counted again after each drain, so reusing drained room must not allocate either.
            EXPECT_EQ (counter.getCount(), 0);
        }

        logger.drainTo (text);
    }
}

TEST (TextLogger, EventsLoggedWhileDrainingAreNeitherLostNorDoubled)
{
    TextLogger logger;
    const auto block = bufferOf ({ juce::MidiMessage::controllerEvent (1, 7, 1) });
    constexpr int total = Zel::Midi::MonitorText::maxLines; // no single drain can exceed the cap
    std::atomic<bool> finished { false };
    int lines = 0;

    // Counts newline characters, one per drained line.
    const auto countLines = [] (const juce::String& text) {
        int count = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            if (p.getAndAdvance() == '\n')
                ++count;

        return count;
    };

    // The audio thread queues total one-event blocks while the main thread keeps draining until
    // the flag is set.
    std::thread audio ([&] {
        for (int i = 0; i < total; ++i)
            logger.process (block);

        finished = true;
    });

    while (! finished)
    {
        juce::String text;
        logger.drainTo (text);
        lines += countLines (text);
    }

    audio.join();

    juce::String text;
    // The last drain after the join picks up whatever the thread queued after the final loop
    // drain.
    logger.drainTo (text);
    lines += countLines (text);

    EXPECT_EQ (logger.getNumDropped(), 0);
    // Every event must appear exactly once across all drains, with none dropped.
    EXPECT_EQ (lines, total);
}
