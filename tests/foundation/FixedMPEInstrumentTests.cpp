/*
 * Checks FixedMPEInstrument against juce::MPEInstrument. Both receive the same seeded random MIDI
 * stream under several zone and tracking setups. Their listeners must record identical note
 * changes in the same order, and their held counts must match after each message. A second test
 * fills the fixed instrument to maxNotes, retriggers one note, offers one more and releases all
 * without a heap allocation. Recorder turns each change into one text line, so any difference
 * shows as a mismatched line.
 */
#include "common/AllocationCounter.h"

#include <foundation/audio/FixedMPEInstrument.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Zel::Audio::FixedMPEInstrument;

namespace
{
/** Writes down every note change it is told of, with the note's whole state. */
struct Recorder : public juce::MPEInstrument::Listener
{
    void record (const char* what, const juce::MPENote& n)
    {
        // Joins the change kind with id, channel, note, velocities, bends, pressure, timbre and
        // key state; one differing field makes the whole line differ.
        lines.push_back (std::string (what) + " id " + std::to_string (n.noteID) + " ch " + std::to_string (n.midiChannel) + " note " + std::to_string (n.initialNote) + " vel " + std::to_string (n.noteOnVelocity.as14BitInt()) + " bend " + std::to_string (n.pitchbend.as14BitInt()) + " total " + std::to_string (n.totalPitchbendInSemitones) + " pressure " + std::to_string (n.pressure.as14BitInt()) + " timbre " + std::to_string (n.timbre.as14BitInt()) + " key " + std::to_string ((int) n.keyState) + " off " + std::to_string (n.noteOffVelocity.as14BitInt()));
    }

    void noteAdded (juce::MPENote n) override { record ("added", n); }
    void notePressureChanged (juce::MPENote n) override { record ("pressure", n); }
    void notePitchbendChanged (juce::MPENote n) override { record ("bend", n); }
    void noteTimbreChanged (juce::MPENote n) override { record ("timbre", n); }
    void noteKeyStateChanged (juce::MPENote n) override { record ("key", n); }
    void noteReleased (juce::MPENote n) override { record ("released", n); }

    std::vector<std::string> lines;
};

/** A stream of every kind of message the instrument follows, at most 4 keys per
    channel (64 notes held at most): notes, bends on member and master channels,
    pressure and timbre in 7 and 14 bits, poly aftertouch, both pedals, resets.
*/
std::vector<juce::MidiMessage> mixedStream (int length, int seed)
{
    // Seeded, so each parameter set replays the same stream. Four keys, 60 to 63, on sixteen
    // channels bound the held notes to 64.
    juce::Random random (seed);
    std::vector<juce::MidiMessage> messages;

    for (int i = 0; i < length; ++i)
    {
        const auto channel = random.nextInt (16) + 1;
        const auto note = 60 + random.nextInt (4);
        const auto value = random.nextInt (128);

        // Fourteen branches weight the mix: three note-ons, two note-offs, one note-on with
        // velocity 0 and two pitch wheels. Then come pressure, pedals, controllers and poly
        // aftertouch, plus a default that mostly bends.
        switch (random.nextInt (14))
        {
            case 0:
            case 1:
            // Velocity is held at 1 or above, so this is a real note-on; case 5 sends velocity 0
            // on purpose.
            case 2: messages.push_back (juce::MidiMessage::noteOn (channel, note, (juce::uint8) juce::jmax (1, value))); break;
            case 3:
            case 4: messages.push_back (juce::MidiMessage::noteOff (channel, note, (juce::uint8) value)); break;
            case 5: messages.push_back (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 0)); break;
            case 6:
            case 7: messages.push_back (juce::MidiMessage::pitchWheel (channel, random.nextInt (16384))); break;
            case 8: messages.push_back (juce::MidiMessage::channelPressureChange (channel, value)); break;
            // Controllers 64 and 66 are the sustain and sostenuto pedals, switched on or off.
            case 9: messages.push_back (juce::MidiMessage::controllerEvent (channel, random.nextBool() ? 64 : 66, random.nextBool() ? 127 : 0)); break;
            case 10: messages.push_back (juce::MidiMessage::controllerEvent (channel, random.nextBool() ? 74 : 70, value)); break;
            case 11: messages.push_back (juce::MidiMessage::controllerEvent (channel, random.nextBool() ? 102 : 106, value)); break;
            case 12: messages.push_back (juce::MidiMessage::aftertouchChange (channel, note, value)); break;
            default:
                // One time in eight, the default sends all-notes-off or controller 121, reset all
                // controllers.
                if (random.nextInt (8) == 0)
                    messages.push_back (random.nextBool() ? juce::MidiMessage::allNotesOff (channel) : juce::MidiMessage::controllerEvent (channel, 121, 0));
                else
                    messages.push_back (juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)));
                break;
        }
    }

    return messages;
}

enum class Setup
{
    legacy,
    lowerZone,
    bothZones
};

template <typename Instrument>
void configure (Instrument& instrument, Setup setup)
{
    if (setup == Setup::legacy)
    {
        // Legacy mode with a pitchbend range of 48 on channels 2 to 15, since the end of
        // juce::Range is exclusive.
        instrument.enableLegacyMode (48, juce::Range<int> (2, 16));
        return;
    }

    juce::MPEZoneLayout layout;
    // The lower zone takes all 15 member channels alone, or 7 when an upper zone of 7 shares the
    // rest. The arguments are member count, per-note bend range and master bend range.
    layout.setLowerZone (setup == Setup::lowerZone ? 15 : 7, 48, 2);

    if (setup == Setup::bothZones)
        layout.setUpperZone (7, 24, 12);

    instrument.setZoneLayout (layout);
}

struct SameAsJuceCase
{
    const char* name;
    Setup setup;
    juce::MPEInstrument::TrackingMode tracking;
};

class FixedMPEInstrumentAgainstJuce : public ::testing::TestWithParam<SameAsJuceCase>
{
};
} // namespace

TEST_P (FixedMPEInstrumentAgainstJuce, ReportsTheSameNoteChanges)
{
    juce::MPEInstrument juceInstrument;
    FixedMPEInstrument fixed;
    Recorder expected, actual;
    juceInstrument.addListener (&expected);
    fixed.setNoteListener (&actual);

    configure (juceInstrument, GetParam().setup);
    configure (fixed, GetParam().setup);
    // The fixed instrument is told of the new settings before tracking modes and messages; the
    // JUCE instrument has no such call.
    fixed.settingsChanged();

    juceInstrument.setPitchbendTrackingMode (GetParam().tracking);
    // Pitchbend and pressure tracking are set the same way on both instruments.
    fixed.setTrackingMode (FixedMPEInstrument::Dimension::pitchbend, GetParam().tracking);
    juceInstrument.setPressureTrackingMode (GetParam().tracking);
    fixed.setTrackingMode (FixedMPEInstrument::Dimension::pressure, GetParam().tracking);

    // The seed mixes setup and tracking mode, so each parameter set gets its own stream.
    for (auto& message : mixedStream (20000, (int) GetParam().setup * 10 + (int) GetParam().tracking))
    {
        juceInstrument.processNextMidiEvent (message);
        fixed.processNextMidiEvent (message);
        // Checked after every message, so a divergence is reported at the message that caused it.
        ASSERT_EQ (fixed.getNumHeldNotes(), juceInstrument.getNumPlayingNotes()) << message.getDescription();
    }

    juceInstrument.releaseAllNotes();
    // Both release every held note, so the final release reports join the comparison.
    fixed.releaseHeldNotes();

    // Ensures the stream drove the listeners heavily enough for the match to mean something.
    EXPECT_GT (expected.lines.size(), 10000u);
    ASSERT_EQ (actual.lines.size(), expected.lines.size());

    for (size_t i = 0; i < expected.lines.size(); ++i)
        ASSERT_EQ (actual.lines[i], expected.lines[i]) << "change " << i;
}

// Each instantiation is named after its case, for readable test names.
INSTANTIATE_TEST_SUITE_P (
    Setups, FixedMPEInstrumentAgainstJuce,
    ::testing::Values (SameAsJuceCase { "Legacy", Setup::legacy, juce::MPEInstrument::lastNotePlayedOnChannel },
                       SameAsJuceCase { "LegacyAllNotes", Setup::legacy, juce::MPEInstrument::allNotesOnChannel },
                       SameAsJuceCase { "LegacyHighest", Setup::legacy, juce::MPEInstrument::highestNoteOnChannel },
                       SameAsJuceCase { "LowerZone", Setup::lowerZone, juce::MPEInstrument::lastNotePlayedOnChannel },
                       SameAsJuceCase { "BothZonesLowest", Setup::bothZones, juce::MPEInstrument::lowestNoteOnChannel }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (FixedMPEInstrument, HoldsItsNotesWithoutAllocatingAndIgnoresNotesBeyondItsRoom)
{
    // Counts only additions and releases.
    struct Counter : public juce::MPEInstrument::Listener
    {
        void noteAdded (juce::MPENote) override { ++added; }
        void noteReleased (juce::MPENote) override { ++released; }
        int added = 0, released = 0;
    };

    FixedMPEInstrument fixed;
    Counter counter;
    fixed.setNoteListener (&counter);
    // Legacy mode across all 16 channels, 1 to 16, since the range end is exclusive.
    fixed.enableLegacyMode (48, juce::Range<int> (1, 17));
    fixed.settingsChanged();

    // Counting starts after setup, so only note handling is measured.
    AllocationCounter allocations;

    // Note n goes to channel n % 16 + 1; note 127 lands on 127 % 16 + 1 = 16, which makes the next
    // call a retrigger.
    for (int note = 0; note < FixedMPEInstrument::maxNotes; ++note)
        fixed.noteOn (note % 16 + 1, note, juce::MPEValue::from7BitInt (100));

    fixed.noteOn (16, 127, juce::MPEValue::from7BitInt (90)); // held already: retriggered
    fixed.noteOn (2, 127, juce::MPEValue::from7BitInt (90));  // no room left: ignored
    EXPECT_EQ (fixed.getNumHeldNotes(), FixedMPEInstrument::maxNotes);

    for (int note = 0; note < FixedMPEInstrument::maxNotes; ++note)
        fixed.noteOff (note % 16 + 1, note, juce::MPEValue::from7BitInt (0));

    // A note-off for the note that was ignored must change nothing.
    fixed.noteOff (2, 127, juce::MPEValue::from7BitInt (0));

    EXPECT_EQ (allocations.getCount(), 0);
    EXPECT_EQ (fixed.getNumHeldNotes(), 0);
    // The held count stays at maxNotes, while both listener counts are expected to end one above
    // it.
    EXPECT_EQ (counter.added, FixedMPEInstrument::maxNotes + 1);
    EXPECT_EQ (counter.released, FixedMPEInstrument::maxNotes + 1);
}
