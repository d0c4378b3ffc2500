/*
 * Drives MidiInputRouter one block at a time and checks how it splits incoming MIDI three ways:
 * messages left in the buffer go to the engine, some are copied to a separate pass-through buffer,
 * and the rest are dropped. The router also feeds a LearnState during chord learn and trigger
 * learn. In these modes it takes notes away from the engine, records them, and ends or advances
 * the learn when keys are released. The fixture keeps one router and one LearnState for the whole
 * test, so held keys and learn progress carry over from block to block.
 */
#include "engine/playing/MidiInputRouter.h"

#include <gtest/gtest.h>

namespace
{
using juce::MidiMessage;

// Fixture whose router writes into the fixture's own LearnState, so each test can start a learn
// and then read its results back from the same object.
struct RouterTest : ::testing::Test
{
    LearnState learn;
    MidiInputRouter router { &learn };

    /** Runs one block; returns the engine input. */
    juce::MidiBuffer run (std::initializer_list<std::pair<MidiMessage, int>> events)
    {
        juce::MidiBuffer midi;

        for (auto& e : events)
            midi.addEvent (e.first, e.second);

        // process edits the buffer in place, so the buffer returned afterwards is exactly what the
        // engine would receive.
        router.process (midi);
        return midi;
    }

    static std::vector<std::pair<juce::String, int>> describe (const juce::MidiBuffer& buffer)
    {
        std::vector<std::pair<juce::String, int>> result;

        for (const auto m : buffer)
            result.push_back ({ m.getMessage().getDescription(), m.samplePosition });

        return result;
    }

    // Counts only the pass-through of the latest block: the chord-learn test sees three messages
    // after each of its two blocks, not six.
    int passCount() const { return router.getPassThrough().getNumEvents(); }
};
}

TEST_F (RouterTest, SplitsEngineInputPassThroughAndDropped)
{
    const auto engine = run ({ { MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 },
                               { MidiMessage::noteOff (1, 60), 5 },
                               { MidiMessage::noteOn (2, 62, (juce::uint8) 0), 6 },
                               { MidiMessage::pitchWheel (1, 9000), 7 },
                               { MidiMessage::controllerEvent (1, 64, 127), 8 },
                               { MidiMessage::controllerEvent (1, 7, 90), 9 },
                               { MidiMessage::aftertouchChange (1, 60, 30), 10 },
                               { MidiMessage::channelPressureChange (1, 40), 11 },
                               { MidiMessage::programChange (1, 3), 12 },
                               { MidiMessage::midiClock(), 13 },
                               { MidiMessage::midiStart(), 13 },
                               { MidiMessage::midiStop(), 13 },
                               { MidiMessage::midiContinue(), 13 },
                               { MidiMessage (0xfe), 13 },
                               { MidiMessage::createSysExMessage ("\x01\x02", 2), 14 },
                               { MidiMessage::songPositionPointer (4), 15 } });

    // The velocity-0 note-on on channel 2 counts as a second note-off. Volume, aftertouch,
    // pressure and song position leave the engine buffer. Program change, clock, transport, active
    // sensing and sysex reach neither buffer.
    EXPECT_EQ (engine.getNumEvents(), 5); // note on, two note-offs, wheel, sustain

    const auto passed = describe (router.getPassThrough());
    // The pass-through keeps its input order and sample positions: the first entry is the volume
    // controller at 9, the last is song position at 15.
    ASSERT_EQ (passed.size(), 4u); // controller 7, poly aftertouch, channel pressure, song position
    EXPECT_EQ (passed[0].second, 9);
    EXPECT_EQ (passed[3].second, 15);

    juce::MidiBuffer out;
    // appendPassThrough copies the same four messages into any caller buffer.
    router.appendPassThrough (out);
    EXPECT_EQ (out.getNumEvents(), 4);
}

TEST_F (RouterTest, Controller114At127SendsAllNotesOffOnEveryChannel)
{
    run ({ { MidiMessage::controllerEvent (5, 114, 127), 20 } });

    std::vector<MidiMessage> passed;
    for (const auto m : router.getPassThrough())
    {
        EXPECT_EQ (m.samplePosition, 20);
        passed.push_back (m.getMessage());
    }

    // Sixteen controller-123 messages, one per channel 1 to 16 in order, followed by the original
    // controller 114 itself.
    ASSERT_EQ (passed.size(), 17u);

    for (int i = 0; i < 16; ++i)
    {
        EXPECT_TRUE (passed[(size_t) i].isControllerOfType (123));
        EXPECT_EQ (passed[(size_t) i].getControllerValue(), 0);
        EXPECT_EQ (passed[(size_t) i].getChannel(), i + 1);
    }

    EXPECT_TRUE (passed[16].isControllerOfType (114));

    // Only the value 127 triggers the burst; at 126 the controller passes through alone.
    run ({ { MidiMessage::controllerEvent (5, 114, 126), 0 } });
    EXPECT_EQ (passCount(), 1);
}

TEST_F (RouterTest, ChordLearnCapturesSoundsAndEndsOnRelease)
{
    learn.startChordLearn (2);

    const auto engine = run ({ { MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0 },
                               { MidiMessage::noteOn (1, 64, (juce::uint8) 90), 1 },
                               { MidiMessage::noteOn (1, 67, (juce::uint8) 90), 2 } });
    // While a chord is being learned, the pressed notes are kept from the engine but still go to
    // the pass-through, and each counts as one learn event.
    EXPECT_EQ (engine.getNumEvents(), 0);
    EXPECT_EQ (passCount(), 3);
    EXPECT_EQ (learn.copyLearnedNotes(), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (learn.learnEventCount.load(), 3);
    EXPECT_EQ (learn.getLearnTarget(), 2);

    run ({ { MidiMessage::noteOff (1, 60), 0 },
           { MidiMessage::noteOff (1, 64), 1 },
           { MidiMessage::noteOff (1, 67), 2 } });
    // The three releases also pass through; once the last held key is up, the learn ends and the
    // target goes back to -1.
    EXPECT_EQ (passCount(), 3);
    EXPECT_EQ (learn.getLearnTarget(), -1);
    EXPECT_FALSE (learn.isLearning());

    // The chord survives the end of the learn, with its slot.
    const auto finished = learn.copyFinishedChordsSince (0);
    ASSERT_EQ (finished.size(), 1u);
    EXPECT_EQ (finished[0].slot, 2);
    EXPECT_EQ (finished[0].notes, (std::vector<int> { 60, 64, 67 }));

    // Afterwards notes go to the engine again.
    EXPECT_EQ (run ({ { MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0 } }).getNumEvents(), 1);
}

TEST_F (RouterTest, SecondPressTakesANoteOut)
{
    learn.startChordLearn (0);
    run ({ { MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0 },
           { MidiMessage::noteOn (1, 64, (juce::uint8) 90), 1 },
           { MidiMessage::noteOn (1, 60, (juce::uint8) 90), 2 } });
    // Pressing an already captured note again removes it, so 60, 64, 60 leaves only 64.
    EXPECT_EQ (learn.copyLearnedNotes(), std::vector<int> { 64 });
}

TEST_F (RouterTest, LearnAllWalksTheSlotsWithoutLosingAChord)
{
    learn.startChordLearn (0);
    learn.setLearnAll();

    // Each chord is pressed and released within one block, faster than any poll.
    for (int slot = 0; slot < 8; ++slot)
    {
        // In learn-all mode, releasing every key of a chord stores it and moves the target to the
        // next slot; after slot 7 the learn stops.
        EXPECT_EQ (learn.getLearnTarget(), slot);
        run ({ { MidiMessage::noteOn (1, 50 + slot, (juce::uint8) 90), 0 },
               { MidiMessage::noteOn (1, 70 + slot, (juce::uint8) 90), 1 },
               { MidiMessage::noteOff (1, 50 + slot), 2 },
               { MidiMessage::noteOff (1, 70 + slot), 3 } });
    }

    EXPECT_FALSE (learn.isLearning());
    EXPECT_EQ (learn.getLearnTarget(), -1);

    const auto finished = learn.copyFinishedChordsSince (0);
    ASSERT_EQ (finished.size(), 8u);

    for (int slot = 0; slot < 8; ++slot)
    {
        EXPECT_EQ (finished[(size_t) slot].slot, slot);
        EXPECT_EQ (finished[(size_t) slot].notes, (std::vector<int> { 50 + slot, 70 + slot }));
    }
}

TEST_F (RouterTest, RepeatedNoteOnsNeedOneNoteOff)
{
    learn.startChordLearn (1);

    // Three hundred note-ons of the same key, with no note-off between them, still make it one
    // held key, so a single release frees it and ends the learn.
    for (int i = 0; i < 300; ++i)
        run ({ { MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0 } });

    EXPECT_TRUE (router.isHeldForLearn (60));
    run ({ { MidiMessage::noteOff (1, 60), 0 } });
    EXPECT_FALSE (router.isHeldForLearn (60));
    EXPECT_FALSE (learn.isLearning());
}

TEST_F (RouterTest, TriggerLearnSwallowsTheKey)
{
    learn.startTriggerLearn (4);

    // A trigger learn sends the key to neither buffer and records only the note-on, so the
    // note-off at 10 adds no learn event.
    const auto engine = run ({ { MidiMessage::noteOn (3, 55, (juce::uint8) 90), 0 },
                               { MidiMessage::noteOff (3, 55), 10 } });
    EXPECT_EQ (engine.getNumEvents(), 0);
    EXPECT_EQ (passCount(), 0);
    EXPECT_EQ (learn.lastTriggerNote.load(), 55);
    EXPECT_EQ (learn.learnEventCount.load(), 1);
    EXPECT_TRUE (learn.isTriggerLearn()); // runs until the editor stops it

    // The note-off of a captured key is swallowed even after the learn ended.
    run ({ { MidiMessage::noteOn (3, 57, (juce::uint8) 90), 0 } });
    // Key 57 was captured before the stop, so its first note-off is still swallowed; the second
    // finds no captured key and reaches the engine.
    learn.stopLearn();
    EXPECT_EQ (run ({ { MidiMessage::noteOff (3, 57), 0 } }).getNumEvents(), 0);
    EXPECT_EQ (run ({ { MidiMessage::noteOff (3, 57), 0 } }).getNumEvents(), 1);
}

TEST_F (RouterTest, SendAllNotesOffAtTheCurrentPosition)
{
    run ({ { MidiMessage::controllerEvent (1, 10, 1), 33 } });
    // The sixteen all-notes-off messages take the sample position of the block's last event, 33,
    // not 0.
    router.sendAllNotesOff();

    int controllers123 = 0;

    for (const auto m : router.getPassThrough())
        if (m.getMessage().isControllerOfType (123))
        {
            EXPECT_EQ (m.samplePosition, 33);
            ++controllers123;
        }

    EXPECT_EQ (controllers123, 16);
}
