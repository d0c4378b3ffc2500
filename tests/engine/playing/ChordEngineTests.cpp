/*
 * Runs the whole processor through ProcessorHarness, one audio block per run call, and checks the
 * MIDI it sends as text lines of the form "sample kind channel data". Chord slots 0, 1 and 2 are
 * triggered by keys 36, 38 and 40. Their voices go out on channels 2 upwards, and MPE settings go
 * out on channel 1. Mode 1 is FIXED, 2 is VELTRO and 3 is REAL TIME. Each test sets up chords and
 * a mode, plays keys, pedal and wheel events at chosen samples, and compares the sent lines with
 * the performance state the engine publishes.
 */
#include "common/ProcessorHarness.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;
using H = ProcessorHarness;

namespace
{
/** Slots 36 C major, 38 D minor, 40 A minor (all three voices, channels 2 to 4). */
void storeThreeChords (ProcessorHarness& h)
{
    h.setChord (0, { 60, 64, 67 });
    h.setChord (1, { 62, 65, 69 });
    h.setChord (2, { 57, 60, 64 });
}

// Builds the three pitch-bend lines that a three-voice chord sends at one sample: channels 2, 3
// and 4, in that order.
Lines bendsAt (int sample, int a, int b, int c)
{
    const auto s = std::to_string (sample);
    return { s + " pb 2 " + std::to_string (a), s + " pb 3 " + std::to_string (b), s + " pb 4 " + std::to_string (c) };
}

// Concatenates expected line groups in order, because the expected output is checked as one
// ordered list.
Lines join (std::initializer_list<Lines> parts)
{
    Lines all;

    for (auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());

    return all;
}
}

//==============================================================================
TEST (ProcessorPipeline, FirstBlockAnnouncesTheBendRangeAfterTheEngineNotes)
{
    H h;
    h.setChord (0, { 60, 64, 67 });

    // Key 36 at velocity 90 plays slot 0's chord, and the voices keep the key's velocity.
    const auto out = h.run ({ { 0, H::on (36, 90) } });

    // After the chord's note-ons, the first block announces the bend range on channel 1 as MIDI
    // RPN 0. CC 101 and CC 100 at 0 select pitch-bend sensitivity, CC 6 sets 48 semitones and CC
    // 38 sets 0 cents. Centred bends for each voice follow.
    EXPECT_EQ (out, (Lines { "0 on 2 60 90", "0 on 3 64 90", "0 on 4 67 90",
                             "0 cc 1 100 0", "0 cc 1 101 0", "0 cc 1 6 48", "0 cc 1 38 0",
                             "0 pb 2 8192", "0 pb 3 8192", "0 pb 4 8192" }));
}

TEST (ProcessorPipeline, BendRangeIsAnnouncedOnlyWhenItChangesOrAfterPrepare)
{
    H h;
    // An empty block still carries the first announcement. The next block sends nothing, because
    // nothing changed.
    EXPECT_EQ (h.run(), (Lines { "0 cc 1 100 0", "0 cc 1 101 0", "0 cc 1 6 48", "0 cc 1 38 0" }));
    EXPECT_TRUE (h.run().empty());

    // Range index 1 announces 12 semitones in the CC 6 data byte.
    h.setBendRangeIndex (1);
    EXPECT_EQ (h.run(), (Lines { "0 cc 1 100 0", "0 cc 1 101 0", "0 cc 1 6 12", "0 cc 1 38 0" }));
    EXPECT_TRUE (h.run().empty());

    // A new prepare, or a newly installed sound source, needs the range again.
    h.processor.prepareToPlay (44100.0, 256);
    EXPECT_EQ (h.run(), (Lines { "0 cc 1 100 0", "0 cc 1 101 0", "0 cc 1 6 12", "0 cc 1 38 0" }));

    h.processor.requestBendRangeAnnouncement();
    // Four lines, the full RPN announcement, are sent again on request.
    EXPECT_EQ (h.run().size(), 4u);

    // A newly installed sound source learns the range too.
    h.processor.hostManager.setHostType (HostType::silence, false);
    // Switching to the silence host is a new sound source, so the range is sent again.
    EXPECT_EQ (h.run().size(), 4u);
    h.processor.hostManager.setHostType (HostType::internalSynth, false);
    EXPECT_EQ (h.run(), (Lines { "0 cc 1 100 0", "0 cc 1 101 0", "0 cc 1 6 12", "0 cc 1 38 0" }));
}

TEST (ProcessorPipeline, PassThroughComesBetweenEngineNotesAndBends)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.run();

    // The controller on channel 5 and the note on channel 3 are not triggers and pass through
    // unchanged. The note keeps channel 3 even though a chord voice uses it.
    const auto out = h.run ({ { 3, H::on (36) }, { 3, juce::MidiMessage::controllerEvent (5, 7, 99) }, { 8, H::on (90, 80, 3) } });

    // Within sample 3 the order is engine notes first, then pass-through events, then bends. Later
    // events keep their own sample.
    EXPECT_EQ (out, (Lines { "3 on 2 60 100", "3 on 3 64 100", "3 on 4 67 100", "3 cc 5 7 99",
                             "3 pb 2 8192", "3 pb 3 8192", "3 pb 4 8192", "8 on 3 90 80" }));
}

//==============================================================================
TEST (FixedMode, PlaysBendsTowardsNeighboursAndReleases)
{
    H h;
    storeThreeChords (h);
    h.run();

    // 38 (D F A) bends down to 36 (C E G) and up to 40 (A C E).
    const auto out = h.run ({ { 5, H::on (38, 90) }, { 100, H::wheel (16383) }, { 200, H::wheel (0) }, { 300, H::wheel (8192) }, { 400, H::off (38) } });

    EXPECT_EQ (out, join ({ { "5 on 2 62 90", "5 on 3 65 90", "5 on 4 69 90" },
                            bendsAt (5, 8192, 8192, 8192),
                            bendsAt (100, 7338, 7338, 7338),
                            bendsAt (200, 7850, 8021, 7850),
                            bendsAt (300, 8192, 8192, 8192),
                            { "400 off 2 62 0", "400 off 3 65 0", "400 off 4 69 0" } }));

    // After the release the performance state shows no chord, and -1 for no sounding trigger.
    EXPECT_FALSE (h.performance().chordSounding.load());
    EXPECT_EQ (h.performance().soundingTrigger.load(), -1);
}

TEST (FixedMode, PedalHoldsTheReleasedChordUntilItGoesUp)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.run();

    // With the pedal down, releasing the key sends no note-offs. The trigger waits in
    // pendingReleaseTrigger until the pedal goes up.
    const auto held = h.run ({ { 0, H::on (36) }, { 10, H::pedal (true) }, { 20, H::off (36) } });
    EXPECT_TRUE (H::only (held, "off").empty());
    EXPECT_EQ (h.performance().pendingReleaseTrigger.load(), 36);

    EXPECT_EQ (h.run ({ { 30, H::pedal (false) } }), (Lines { "30 off 2 60 0", "30 off 3 64 0", "30 off 4 67 0" }));
    EXPECT_EQ (h.performance().pendingReleaseTrigger.load(), -1);
}

TEST (FixedMode, SecondTriggerReplacesTheChordAndTheFirstKeyChangesNothing)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.setChord (1, { 62, 65, 69 });
    h.run();

    // Pressing 38 while 36 is held replaces the chord at sample 10. Releasing 36 afterwards ends
    // nothing, because 38 now sounds.
    const auto out = h.run ({ { 0, H::on (36) }, { 10, H::on (38) }, { 20, H::off (36) } });

    EXPECT_EQ (H::only (out, "on"), (Lines { "0 on 2 60 100", "0 on 3 64 100", "0 on 4 67 100",
                                             "10 on 2 62 100", "10 on 3 65 100", "10 on 4 69 100" }));
    EXPECT_EQ (H::only (out, "off"), (Lines { "10 off 2 60 0", "10 off 3 64 0", "10 off 4 67 0" }));
    EXPECT_EQ (h.performance().soundingTrigger.load(), 38);
}

TEST (FixedMode, NotesThatAreNoChordTriggersPassThrough)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.run();

    // 38 has no chord; 72 is no trigger at all.
    EXPECT_EQ (h.run ({ { 0, H::on (38, 70) }, { 1, H::on (72, 60, 5) }, { 2, H::off (38) }, { 3, H::off (72, 5) } }),
               (Lines { "0 on 1 38 70", "1 on 5 72 60", "2 off 1 38 0", "3 off 5 72 0" }));
}

TEST (FixedMode, ResentNoteOnOfAHeldTriggerIsNotListedTwice)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.run();

    // Three note-ons of 36 without an off leave 36 in the pressed list once, so one note-off is
    // enough to release the chord.
    h.run ({ { 0, H::on (36) }, { 10, H::on (36) }, { 20, H::on (36) } });
    EXPECT_EQ (h.processor.engine.getPressedTriggers(), std::vector<int> { 36 });

    const auto out = h.run ({ { 0, H::off (36) } });
    EXPECT_EQ (out, (Lines { "0 off 2 60 0", "0 off 3 64 0", "0 off 4 67 0" }));
    EXPECT_TRUE (h.processor.engine.getPressedTriggers().empty());
}

//==============================================================================
TEST (VeltroMode, SingleTriggerTargetsTheNextChordAboveAndTappingRetargets)
{
    H h;
    storeThreeChords (h);
    h.setMode (2);
    // Entering VELTRO must not send an All Notes Off (CC 123). withoutAnnouncement strips the
    // range lines first.
    EXPECT_TRUE (H::only (H::withoutAnnouncement (h.run()), "cc").empty()) << "no All Notes Off entering VELTRO";

    EXPECT_EQ (h.run ({ { 0, H::on (36) } }),
               join ({ { "0 on 2 60 100", "0 on 3 64 100", "0 on 4 67 100" }, bendsAt (0, 8192, 8192, 8192) }));
    // A single held key targets the next stored chord above it: slot 38 for 36. The target was
    // only computed, not held.
    EXPECT_EQ (h.performance().targetTrigger.load(), 38);
    EXPECT_FALSE (h.performance().targetHeld.load());

    // Tapping 40 sounds nothing new; it becomes the target both ways.
    EXPECT_EQ (h.run ({ { 5, H::on (40) }, { 10, H::wheel (16383) } }),
               join ({ bendsAt (5, 8192, 8192, 8192), bendsAt (10, 7680, 7509, 7680) }));
    EXPECT_EQ (h.performance().targetTrigger.load(), 40);
    EXPECT_TRUE (h.performance().targetHeld.load());

    // Releasing the tapped key while only the home key remains keeps the target.
    EXPECT_TRUE (h.run ({ { 0, H::off (40) } }).empty());
    EXPECT_EQ (h.performance().targetTrigger.load(), 40);
    EXPECT_FALSE (h.performance().targetHeld.load());

    EXPECT_EQ (H::only (h.run ({ { 0, H::off (36) } }), "off"), (Lines { "0 off 2 60 0", "0 off 3 64 0", "0 off 4 67 0" }));
}

TEST (VeltroMode, ReleasingTheHeldTargetFallsBackToTheOtherHeldKey)
{
    H h;
    storeThreeChords (h);
    h.setMode (2);
    h.run();

    h.run ({ { 0, H::on (36) }, { 1, H::on (38) }, { 2, H::on (40) } });
    EXPECT_EQ (h.performance().targetTrigger.load(), 40);

    // Releasing the held target 40 falls back to the other held key, 38. Full wheel then bends +2,
    // +1 and +2 toward D, F and A, which sends 8533, 8362 and 8533.
    const auto out = h.run ({ { 0, H::off (40) }, { 5, H::wheel (16383) } });
    EXPECT_EQ (h.performance().targetTrigger.load(), 38);
    EXPECT_EQ (H::only (out, "pb"), join ({ bendsAt (0, 8192, 8192, 8192), bendsAt (5, 8533, 8362, 8533) }));
}

//==============================================================================
TEST (ModeChanges, SwitchingRetriggersUnderTheNewRuleAndRealTimeEndsTheChord)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.run();
    h.run ({ { 0, H::on (36, 90) } });

    h.setMode (2);
    // Moving from FIXED to VELTRO replays the held chord under the new mode. The chord keeps its
    // first velocity of 90.
    EXPECT_EQ (h.run(), join ({ { "0 off 2 60 0", "0 off 3 64 0", "0 off 4 67 0",
                                  "0 on 2 60 90", "0 on 3 64 90", "0 on 4 67 90" },
                                bendsAt (0, 8192, 8192, 8192) }));

    h.setMode (3);
    // Entering REAL TIME ends the chord and sends All Notes Off on channel 1. It also empties the
    // pressed triggers.
    EXPECT_EQ (h.run(), (Lines { "0 off 2 60 0", "0 off 3 64 0", "0 off 4 67 0", "0 cc 1 123 0" }));
    EXPECT_FALSE (h.performance().chordSounding.load());
    EXPECT_TRUE (h.processor.engine.getPressedTriggers().empty());

    // The released key makes no sound in REAL TIME.
    EXPECT_TRUE (h.run ({ { 0, H::off (36) } }).empty());
}

TEST (ModeChanges, FirstBlockInRealTimeSendsAllNotesOff)
{
    H h;
    h.setMode (3);
    EXPECT_EQ (H::withoutAnnouncement (h.run()), (Lines { "0 cc 1 123 0" }));
    EXPECT_EQ (h.processor.engine.getMode(), 3);
}

TEST (ModeChanges, EnteringRealTimeEndsAChordHeldByThePedalAtOnce)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.run();
    h.run ({ { 0, H::on (36) }, { 1, H::pedal (true) }, { 2, H::off (36) } });

    h.setMode (3);
    // A chord held only by the pedal ends at once. CC 64 at 0, a sustain release on channel 1,
    // follows the All Notes Off, and the pending release is cleared.
    EXPECT_EQ (h.run(), (Lines { "0 off 2 60 0", "0 off 3 64 0", "0 off 4 67 0", "0 cc 1 123 0", "0 cc 1 64 0" }));
    EXPECT_EQ (h.performance().pendingReleaseTrigger.load(), -1);

    // Its channels are free again for REAL TIME notes.
    EXPECT_EQ (H::only (h.run ({ { 10, H::on (72) } }), "on"), (Lines { "10 on 2 72 100" }));
}

TEST (ModeChanges, LeavingRealTimeClearsEveryRealTimeList)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.setChord (1, { 62, 65, 69 });
    h.setMode (3);
    h.run();

    // Home C E, target D collected but not yet voiced.
    h.run ({ { 0, H::on (60) }, { 0, H::on (64) }, { 1, H::pedal (true) }, { 2, H::on (62) } });
    EXPECT_FALSE (h.performance().rtLists.getCollectedChord().empty());

    h.setMode (1);
    // Leaving REAL TIME ends the two home voices, sends All Notes Off and clears both lists, so
    // the next REAL TIME entry collects a home again.
    EXPECT_EQ (h.run(), (Lines { "0 off 2 60 0", "0 off 3 64 0", "0 cc 1 123 0" }));
    EXPECT_TRUE (h.performance().rtLists.getCollectedChord().empty());
    EXPECT_TRUE (h.performance().rtLists.getSoundingChord().empty());
    EXPECT_TRUE (h.performance().rtLists.collectingHome.load());

    // FIXED bends to its own neighbours, not to a stale REAL TIME target.
    const auto out = h.run ({ { 0, H::pedal (false) }, { 1, H::on (36) }, { 2, H::wheel (16383) } });
    EXPECT_EQ (out, join ({ { "1 on 2 60 100", "1 on 3 64 100", "1 on 4 67 100" },
                            bendsAt (1, 8192, 8192, 8192),
                            bendsAt (2, 8533, 8362, 8533) }));
}

//==============================================================================
TEST (ChordEdits, ASoundingChordFollowsAnEdit)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.run();
    h.run ({ { 0, H::on (36) } });

    // Editing slot 0 while it sounds replays it at once with the new notes: E goes to E flat, and
    // the velocity stays 100.
    h.setChord (0, { 60, 63, 67 });
    EXPECT_EQ (h.run(), join ({ { "0 off 2 60 0", "0 off 3 64 0", "0 off 4 67 0",
                                  "0 on 2 60 100", "0 on 3 63 100", "0 on 4 67 100" },
                                bendsAt (0, 8192, 8192, 8192) }));
}

class EditWhilePedalHolds : public ::testing::TestWithParam<int>
{
};

// Runs in both FIXED and VELTRO. The held chord must follow each edit, and the pedal must still
// release whatever notes sound last.
TEST_P (EditWhilePedalHolds, RevoicesTheHeldChordAndThePedalStillEndsIt)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.setMode (GetParam());
    h.run();
    h.run ({ { 0, H::on (36) }, { 1, H::pedal (true) }, { 2, H::off (36) } });

    h.setChord (0, { 60, 63, 67 });
    const auto out = h.run();
    EXPECT_EQ (H::only (out, "off"), (Lines { "0 off 2 60 0", "0 off 3 64 0", "0 off 4 67 0" }));
    EXPECT_EQ (H::only (out, "on"), (Lines { "0 on 2 60 100", "0 on 3 63 100", "0 on 4 67 100" }));

    // A second edit while still held, then the pedal.
    h.setChord (0, { 59, 62, 67 });
    h.run();
    // Pedal up releases the notes of the second edit, 59, 62 and 67, not the first chord.
    EXPECT_EQ (h.run ({ { 7, H::pedal (false) } }), (Lines { "7 off 2 59 0", "7 off 3 62 0", "7 off 4 67 0" }));
    EXPECT_FALSE (h.performance().chordSounding.load());
    // The key was released while the pedal held the chord, so this further note-off of 36 matches
    // no held trigger and passes through on channel 1.
    EXPECT_TRUE (h.run ({ { 0, H::off (36) } }) == Lines { "0 off 1 36 0" });
}

TEST_P (EditWhilePedalHolds, ClearingTheHeldChordEndsIt)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.setMode (GetParam());
    h.run();
    h.run ({ { 0, H::on (36) }, { 1, H::pedal (true) }, { 2, H::off (36) } });

    h.setChord (0, {});
    // An empty chord ends the held voices at once. The pedal-up that follows then has nothing left
    // to release.
    EXPECT_EQ (h.run(), (Lines { "0 off 2 60 0", "0 off 3 64 0", "0 off 4 67 0" }));
    EXPECT_TRUE (h.run ({ { 0, H::pedal (false) } }).empty());
}

INSTANTIATE_TEST_SUITE_P (FixedAndVeltro, EditWhilePedalHolds, ::testing::Values (1, 2));

TEST (ChordEdits, EditsInRealTimeWaitUntilTheModeIsLeft)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.setMode (3);
    h.run();

    h.setChord (0, { 61, 65, 68 });
    h.run();
    h.setMode (1);
    h.run();

    // The edit made in REAL TIME only shows once FIXED plays the slot again.
    EXPECT_EQ (H::only (h.run ({ { 0, H::on (36) } }), "on"), (Lines { "0 on 2 61 100", "0 on 3 65 100", "0 on 4 68 100" }));
}

//==============================================================================
TEST (Parameters, ChordTriggerParametersPlayAndReleaseTheirSlot)
{
    H h;
    h.setChord (1, { 62, 65, 69 });
    *h.processor.state.params.triggerVelocity = 91;
    h.run();

    // Setting the trigger parameter to 1 plays slot 1 as if its key were pressed. The velocity
    // comes from triggerVelocity.
    h.processor.state.params.chordTrigger[1]->setValueNotifyingHost (1.0f);
    EXPECT_EQ (H::only (h.run(), "on"), (Lines { "0 on 2 62 90", "0 on 3 65 90", "0 on 4 69 90" }));
    // An unchanged parameter sends nothing in the next block.
    EXPECT_TRUE (h.run().empty());

    h.processor.state.params.chordTrigger[1]->setValueNotifyingHost (0.0f);
    EXPECT_EQ (h.run(), (Lines { "0 off 2 62 0", "0 off 3 65 0", "0 off 4 69 0" }));

    // Nothing in REAL TIME.
    h.setMode (3);
    h.run();
    h.processor.state.params.chordTrigger[1]->setValueNotifyingHost (1.0f);
    // In REAL TIME the trigger parameter sounds nothing.
    EXPECT_TRUE (h.run().empty());
}

TEST (Parameters, VelocityOneMakesTheTriggerParameterANoteOff)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    *h.processor.state.params.triggerVelocity = 1;
    h.run();

    h.processor.state.params.chordTrigger[0]->setValueNotifyingHost (1.0f);
    // Velocity 1 makes the parameter send a velocity-0 note-on, which MIDI treats as a note-off.
    // It matches no held trigger, so it passes through on channel 1.
    EXPECT_EQ (h.run(), (Lines { "0 on 1 36 0" })) << "a velocity-0 note-on of no held trigger passes through";
}

TEST (Parameters, SlotWithATriggerOutsideTheMidiRangeIsSkipped)
{
    H h;
    // A trigger note of 200 lies outside 0 to 127, so the parameter for that slot does nothing.
    h.live().slotAt (0).setTriggerNote (200);
    h.setChord (0, { 60, 64, 67 });
    h.run();

    h.processor.state.params.chordTrigger[0]->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (h.run().empty());

    // 200 & 127 = 72 is no trigger either.
    EXPECT_EQ (h.run ({ { 0, H::on (72) } }), (Lines { "0 on 1 72 100" }));
}

TEST (Parameters, OnScreenWheelOverridesTheHostWheelForItsBlock)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.setChord (1, { 62, 65, 69 });
    h.run();
    h.run ({ { 0, H::on (36) } });

    *h.processor.state.params.pitchBend = 8191;
    // The parameter value 8191 is full wheel up and applies from sample 0 of the block. The host's
    // wheel 0 at sample 10 is ignored, and the voices bend toward 38.
    EXPECT_EQ (h.run ({ { 10, H::wheel (0) } }), bendsAt (0, 8533, 8362, 8533));

    // Unchanged parameter: the host's wheel drives again.
    EXPECT_EQ (h.run ({ { 10, H::wheel (8192) } }), bendsAt (10, 8192, 8192, 8192));

    // While the on-screen wheel is held, the host's wheel stays ignored.
    h.performance().guiDrivesBend = true;
    // While guiDrivesBend is set, host wheel events send no bends.
    EXPECT_TRUE (h.run ({ { 10, H::wheel (0) } }).empty());
}

// One parameter position and the bend it should send at range 2.
struct ParameterWheelCase
{
    int parameter;
    int bendAtRangeTwo; // the voice bends by its full 2-semitone range down or up
};

TEST (Parameters, ParameterPositionsMapOntoTheFullWheel)
{
    // One chord a whole tone above the other, range 2: the bend shows the wheel value
    // (-8192 -> 0, -1 and 1 -> centre, 8191 -> 16383).
    for (auto c : { ParameterWheelCase { -8192, 0 }, ParameterWheelCase { -1, 8192 },
                    ParameterWheelCase { 1, 8192 }, ParameterWheelCase { 8191, 16383 } })
    {
        // Slot 38's single note 64 has neighbours a whole tone below and above. At range 2 a full
        // bend reaches 0 or 16383, so the sent value mirrors the wheel position.
        H h;
        h.setChord (0, { 62 });
        h.setChord (1, { 64 });
        h.setChord (2, { 66 });
        h.setBendRangeIndex (0);
        h.run();
        h.run ({ { 0, H::on (38) } });

        *h.processor.state.params.pitchBend = c.parameter;
        // The parameter change alone, with no MIDI in, sends the one voice's bend at sample 0.
        EXPECT_EQ (h.run(), (Lines { "0 pb 2 " + std::to_string (c.bendAtRangeTwo) })) << c.parameter;
    }
}

//==============================================================================
TEST (Bending, SentValuesStayInRangeWhenRestingOffsetsExceedIt)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.setChord (1, { 72, 76, 79 });
    // Index 0 is the 2-semitone range.
    h.setBendRangeIndex (0); // 2 semitones
    h.setMode (2);
    h.run();
    h.run ({ { 0, H::on (36) } });

    // A no-return glide up to the octave: the voices come to rest 12 semitones up.
    EXPECT_EQ (h.run ({ { 0, H::wheel (16383) }, { 1, H::wheel (16383) } }),
               join ({ bendsAt (0, 16383, 16383, 16383), bendsAt (1, 16383, 16383, 16383) }));
    EXPECT_TRUE (h.performance().bendEnded.load());

    // Tapping the new home re-evaluates the bend at the resting offset, which must not wrap.
    EXPECT_EQ (h.run ({ { 0, H::on (38) } }), bendsAt (0, 16383, 16383, 16383));
}

TEST (Bending, NoReturnGlideInFixedAdvancesAndEnds)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.setChord (1, { 62, 65, 69 });
    h.run();
    h.processor.state.noReturnBend.toggleForCurrentMode(); // on for FIXED
    h.run ({ { 0, H::on (36) } });

    // 2000 starts the return phase; back to 5000 advances by trunc (3000 / 1.5) = 2000 to 0.
    const auto out = h.run ({ { 0, H::wheel (2000) }, { 1, H::wheel (5000) }, { 2, H::wheel (8192) } });
    EXPECT_EQ (out.size(), 6u);
    // At the end, channel 4's G sounds +2 toward A: 8533 at range 48.
    EXPECT_EQ (H::only (out, "pb").back(), "1 pb 4 8533");
    EXPECT_TRUE (h.performance().bendEnded.load());

    // Release resets the ended glide.
    h.run ({ { 0, H::off (36) } });
    EXPECT_FALSE (h.performance().bendEnded.load());
    // Releasing the key clears the ended glide and recentres the bend value.
    EXPECT_EQ (h.performance().bend.load(), 8192);
}

TEST (Bending, ANoReturnGlideInVeltroThatTurnsBackFollowsTheWheel)
{
    // Range 2 and a target a whole tone away from every voice: each voice's sent
    // bend is the glide's position itself, so the lines read as the glide.
    constexpr int toggle = -1; // the player switches NO RETURN here (between blocks)

    // One glide path: the wheel events, and the bend expected for each event up to the glide's
    // end.
    struct Path
    {
        const char* what;
        bool upwards;
        std::vector<int> wheel; // one wheel event per sample
        std::vector<int> glide; // the bend sent on every channel for each wheel event; none after the end
    };

    // Worked example from the first path. 3000 to 3300 is a 300 move back, and the glide advances
    // two thirds of it, 200, from 3000 to 2800. The outward step from 3600 to 3500 still advances
    // trunc(100 / 1.5) = 66, taking the glide from 2600 to 2534.
    const Path paths[] = {
        { "small moves back advance by two thirds of each", false, { 3000, 3300, 3600, 3500 }, { 3000, 2800, 2600, 2534 } },
        { "the same upwards", true, { 13400, 13100, 12800, 12900 }, { 13400, 13600, 13800, 13866 } },
        { "moving on past the glide follows the wheel again", false, { 3000, 3300, 2000, 2300 }, { 3000, 2800, 2000, 1800 } },
        { "an outward move short of the glide still advances it; one onto it meets it", false, { 3000, 3600, 3300, 2400 }, { 3000, 2600, 2400, 2400 } },
        { "the same value twice leaves the glide where it is", false, { 3000, 3000, 3300, 3300 }, { 3000, 3000, 2800, 2800 } },
        { "exactly 5000 from the centre the wheel is still followed both ways", false, { 3192, 3700 }, { 3192, 3700 } },
        { "one further starts the glide", false, { 3191, 3500 }, { 3191, 2985 } },
        { "a glide starting mid-path counts from where it started", false, { 4000, 3000, 3100 }, { 4000, 3000, 2934 } },
        { "back to the centre in small steps reaches the end, then nothing follows", false, { 2000, 2600, 3200, 3800, 4400, 5000, 5600 }, { 2000, 1600, 1200, 800, 400, 0 } },
        { "back to the centre at once reaches the end", false, { 2000, 8192, 4000 }, { 2000, 0 } },
        { "upwards to the end", true, { 14000, 15000, 16383, 9000 }, { 14000, 15000, 16383 } },
        { "switched off mid-glide the wheel is followed; switched on again a glide starts afresh from the wheel", false, { 3000, toggle, 7000, toggle, 7100, 3000, 3300 }, { 3000, 7000, 7100, 3000, 2800 } },
    };

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path.what);
        H h;
        h.setBendRangeIndex (0); // 2 semitones
        // The home chord sits a whole tone above the target for downward paths and below it for
        // upward ones. At range 2 every voice is then bent by exactly the glide's value.
        h.setChord (0, path.upwards ? std::vector<int> { 60, 64, 67 } : std::vector<int> { 62, 66, 69 });
        h.setChord (1, path.upwards ? std::vector<int> { 62, 66, 69 } : std::vector<int> { 60, 64, 67 });
        h.setMode (2); // NO RETURN and NO LAST are on in VELTRO
        h.run();
        h.run ({ { 0, H::on (36) } }); // 38 is the target both ways

        Lines sent;
        H::Events block;
        int sample = 0;

        // Sends the events gathered so far as one block, keeps what came out and starts an empty
        // block.
        const auto runBlock = [&] {
            const auto out = h.run (block);
            sent.insert (sent.end(), out.begin(), out.end());
            block.clear();
        };

        // Only wheel events advance the sample number, so the i-th expected glide value lies at
        // sample i even when a toggle splits the events into blocks.
        for (const auto value : path.wheel)
        {
            if (value != toggle)
            {
                block.push_back ({ sample++, H::wheel (value) });
                continue;
            }

            // NO RETURN can only flip between blocks, so the pending events are sent first.
            runBlock();
            h.processor.state.noReturnBend.toggleForCurrentMode();
        }

        runBlock();

        // The three voices bend alike, so each glide value expects three identical lines.
        Lines expected;

        for (size_t i = 0; i < path.glide.size(); ++i)
            for (const auto& line : bendsAt ((int) i, path.glide[i], path.glide[i], path.glide[i]))
                expected.push_back (line);

        EXPECT_EQ (sent, expected);
    }
}

TEST (Bending, ANoReturnGlideThatTurnsBackToItsEndEndsTheSameWayUpOrDownInFixedAndVeltro)
{
    // Range 2 and targets a whole tone away from every voice, as above: the sent
    // bends read as the glide. The downward paths mirror the upward ones about
    // the centre.
    struct Path
    {
        const char* what;
        std::vector<int> wheel;  // one wheel event per sample; the last comes after the end
        std::vector<int> glide;  // the bend sent on every channel for each event up to the end
    };

    const Path paths[] = {
        { "up, back in small steps", { 14200, 13600, 13000, 12400, 11800, 11200, 10600, 9000 },
          { 14200, 14600, 15000, 15400, 15800, 16200, 16383 } },
        { "down, back in small steps", { 2184, 2784, 3384, 3984, 4584, 5184, 5784, 7384 },
          { 2184, 1784, 1384, 984, 584, 184, 0 } },
        { "up, back to the centre at once", { 14000, 8192, 12000 }, { 14000, 16383 } },
        { "down, back to the centre at once", { 2384, 8192, 4384 }, { 2384, 0 } },
    };

    for (const auto mode : { 1, 2 })
    {
        for (const auto& path : paths)
        {
            // The first wheel value gives the direction: above the centre the glide ends at
            // wheelMax, below it at 0.
            const auto upwards = path.wheel.front() > BendGlide::wheelCentre;
            const auto end = upwards ? BendGlide::wheelMax : 0;
            SCOPED_TRACE (std::string (mode == 1 ? "FIXED, " : "VELTRO, ") + path.what);

            H h;
            h.setBendRangeIndex (0); // 2 semitones
            h.setMode (mode);

            if (mode == 1)
            {
                // FIXED bends the middle chord to its neighbours; NO RETURN is off by default there.
                h.setChord (0, { 60, 64, 67 });
                h.setChord (1, { 62, 66, 69 });
                h.setChord (2, { 64, 68, 71 });
                h.processor.state.noReturnBend.toggleForCurrentMode();
            }
            else
            {
                // VELTRO bends 36 to 38 both ways; NO RETURN is on by default.
                h.setChord (0, upwards ? std::vector<int> { 60, 64, 67 } : std::vector<int> { 62, 66, 69 });
                h.setChord (1, upwards ? std::vector<int> { 62, 66, 69 } : std::vector<int> { 60, 64, 67 });
            }

            // FIXED plays the middle chord. VELTRO plays 36 and targets 38.
            const auto trigger = mode == 1 ? 38 : 36;
            h.run();
            h.run ({ { 0, H::on (trigger) } });

            H::Events block;

            for (size_t i = 0; i < path.wheel.size(); ++i)
                block.push_back ({ (int) i, H::wheel (path.wheel[i]) });

            Lines expected;

            for (size_t i = 0; i < path.glide.size(); ++i)
                for (const auto& line : bendsAt ((int) i, path.glide[i], path.glide[i], path.glide[i]))
                    expected.push_back (line);

            // The glide reports its end there, and nothing follows the wheel after it.
            EXPECT_EQ (h.run (block), expected);
            // After its end the glide reports it and stays at the end value, and each voice rests
            // a full ±2 semitones off.
            EXPECT_TRUE (h.performance().bendEnded.load());
            EXPECT_EQ (h.performance().bend.load(), end);

            for (int voice = 0; voice < 3; ++voice)
                EXPECT_FLOAT_EQ (h.performance().voiceOffset[(size_t) voice].load(), upwards ? 2.0f : -2.0f) << voice;

            if (mode == 2)
            {
                // The target is the new home and the chord rests at its pitches:
                // tapping it again keeps every voice where the glide left it.
                EXPECT_EQ (h.run ({ { 0, H::on (38) } }), bendsAt (0, end, end, end));
                // In VELTRO the reached target becomes the home, so re-tapping 38 keeps the voices
                // at the end bend.
                EXPECT_EQ (h.performance().homeTrigger.load(), 38);
            }
            else
            {
                // The chord stays at the target until it is released, which ends the glide.
                EXPECT_TRUE (h.run ({ { 0, H::wheel (BendGlide::wheelCentre) } }).empty());
                h.run ({ { 0, H::off (trigger) } });
                EXPECT_FALSE (h.performance().bendEnded.load());
                EXPECT_EQ (h.performance().bend.load(), BendGlide::wheelCentre);
            }
        }
    }
}

TEST (Bending, ChordStartedWhileTheWheelIsOffCentreWaitsForItWithNoLast)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.setChord (1, { 62, 65, 69 });
    h.setMode (2); // noLastBend is on in VELTRO
    h.run();

    // The chord starts while the wheel sits at 12000, so it sends centred bends and ignores 11000.
    EXPECT_EQ (H::only (h.run ({ { 0, H::wheel (12000) }, { 1, H::on (36) }, { 2, H::wheel (11000) } }), "pb"),
               bendsAt (1, 8192, 8192, 8192));

    // 8200 is close enough to the centre, so following resumes with a centred bend. Full wheel
    // then bends toward 38.
    EXPECT_EQ (h.run ({ { 0, H::wheel (8200) }, { 1, H::wheel (16383) } }),
               join ({ bendsAt (0, 8192, 8192, 8192), bendsAt (1, 8533, 8362, 8533) }));
}

//==============================================================================
TEST (RealTimeMode, NotesTakeTheLowestFreeMemberChannel)
{
    H h;
    h.setMode (3);
    h.run();

    // Each REAL TIME note takes the lowest free member channel, starting at 2.
    EXPECT_EQ (H::only (h.run ({ { 0, H::on (60) }, { 1, H::on (64) }, { 2, H::on (67) } }), "on"),
               (Lines { "0 on 2 60 100", "1 on 3 64 100", "2 on 4 67 100" }));

    // Releasing 64 frees channel 3, and 72 takes it because it is again the lowest free channel.
    const auto out = h.run ({ { 0, H::off (64) }, { 1, H::on (72) } });
    EXPECT_EQ (H::only (out, "off"), (Lines { "0 off 3 64 0" }));
    EXPECT_EQ (H::only (out, "on"), (Lines { "1 on 3 72 100" }));
}

TEST (RealTimeMode, SixteenthNoteEndsTheLowest)
{
    H h;
    h.setMode (3);
    h.run();

    std::vector<H::Event> events;

    for (int i = 0; i < 15; ++i)
        events.push_back ({ i, H::on (50 + i) });

    // Fifteen notes fill channels 2 to 16.
    const auto first = h.run (events);
    EXPECT_EQ (H::only (first, "on").back(), "14 on 16 64 100");

    // With no channel free, the note on channel 2 is ended and the new note takes its channel.
    const auto out = h.run ({ { 0, H::on (80) } });
    EXPECT_EQ (H::only (out, "off"), (Lines { "0 off 2 50 0" }));
    EXPECT_EQ (H::only (out, "on"), (Lines { "0 on 2 80 100" }));
}

TEST (RealTimeMode, PedalCapturesHomeAndTheWheelGlidesToTheCollectedChord)
{
    H h;
    h.setMode (3);
    h.run();

    // Pedal down fixes 60, 64 and 67 as the sounding home. The notes played after it are collected
    // as the target and make no sound.
    const auto played = h.run ({ { 0, H::on (60) }, { 0, H::on (64) }, { 0, H::on (67) }, { 1, H::pedal (true) }, { 2, H::on (62) }, { 2, H::on (65) }, { 2, H::on (69) } });
    EXPECT_EQ (H::only (played, "on").size(), 3u) << "collected notes are silent";
    EXPECT_FALSE (h.performance().rtLists.collectingHome.load());

    // Full wheel bends C, E and G by +2, +1 and +2 toward D, F and A.
    EXPECT_EQ (h.run ({ { 3, H::wheel (16383) } }), bendsAt (3, 8533, 8362, 8533));
    EXPECT_EQ (h.performance().rtLists.getCollectedChord().size(), 3u);

    // Pedal up ends the home chord, and the next notes are collected as a new home.
    EXPECT_EQ (h.run ({ { 4, H::pedal (false) } }), (Lines { "4 off 2 60 0", "4 off 3 64 0", "4 off 4 67 0" }));
    EXPECT_TRUE (h.performance().rtLists.getSoundingChord().empty());
    EXPECT_TRUE (h.performance().rtLists.collectingHome.load());
}

TEST (RealTimeMode, TwoNoteHomeGetsAThirdVoiceForAThreeNoteTarget)
{
    H h;
    h.setMode (3);
    h.run();
    h.run ({ { 0, H::on (60) }, { 0, H::on (67) }, { 1, H::pedal (true) }, { 2, H::on (62) }, { 2, H::on (65) }, { 2, H::on (69) } });

    const auto out = h.run ({ { 3, H::wheel (16383) } });
    // The two-note home gains a voice for the third target note: a second 67 on channel 4. It
    // bends from C, G and G to D, F and A as +2, -2 and +2.
    EXPECT_EQ (H::only (out, "on"), (Lines { "3 on 4 67 100" }));
    EXPECT_EQ (H::only (out, "pb"), bendsAt (3, 8533, 7850, 8533));

    EXPECT_EQ (h.run ({ { 4, H::pedal (false) } }), (Lines { "4 off 2 60 0", "4 off 3 67 0", "4 off 4 67 0" }));
}

TEST (RealTimeMode, ThreeNoteHomeGlidesIntoASingleNote)
{
    H h;
    h.setMode (3);
    h.run();
    h.run ({ { 0, H::on (60) }, { 0, H::on (64) }, { 0, H::on (67) }, { 1, H::pedal (true) }, { 2, H::on (62) } });

    // +2, -2 and -5 semitones at full wheel, range 48.
    EXPECT_EQ (h.run ({ { 3, H::wheel (16383) } }), bendsAt (3, 8533, 7850, 7338));
}

TEST (RealTimeMode, RevoicingWithNoLastOffDoesNotReenterItself)
{
    H h;
    h.setMode (3);
    h.run();
    // The toggle turns NO LAST off in REAL TIME.
    h.processor.state.noLastBend.toggleForCurrentMode(); // off: each started note takes over the wheel

    h.run ({ { 0, H::on (60) }, { 1, H::pedal (true) }, { 2, H::on (62) }, { 2, H::on (65) }, { 2, H::on (69) } });
    const auto out = h.run ({ { 3, H::wheel (12000) } });

    // One home voice becomes three: two more notes, each once.
    EXPECT_EQ (H::only (out, "on").size(), 2u);
    EXPECT_EQ (h.performance().rtLists.getSoundingChord().size(), 3u);

    const auto released = h.run ({ { 0, H::pedal (false) } });
    EXPECT_EQ (H::only (released, "off").size(), 3u);
}

TEST (RealTimeMode, AGlideEndedWithThePedalUpEndsWhenTheLastKeyIsReleased)
{
    H h;
    h.setMode (3);
    h.run();

    // No-return glide with nothing collected and the pedal up: the chord becomes the home.
    h.run ({ { 0, H::on (60) }, { 0, H::on (64) }, { 1, H::wheel (16383) }, { 2, H::wheel (16383) } });
    EXPECT_TRUE (h.performance().bendEnded.load());

    const auto out = h.run ({ { 0, H::off (60) }, { 1, H::off (64) } });
    // Releasing 60 at sample 0 ends nothing. Both voices end at sample 1, when the last key, 64,
    // goes up.
    EXPECT_EQ (H::only (out, "off"), (Lines { "1 off 2 60 0", "1 off 3 64 0" }));
}

//==============================================================================
TEST (MonitorLog, PressedTriggersAndParameterNotesAreLoggedOnlyWhileTheMonitorIsOpen)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.run ({ { 0, H::on (36) } });
    h.run ({ { 0, H::off (36) } });

    juce::String text;
    // The monitor is closed, so nothing was logged while the trigger played.
    h.processor.engine.getLog().drainTo (text);
    EXPECT_TRUE (text.isEmpty());

    h.processor.monitorEnabled = true;
    h.run ({ { 0, H::on (36) } });
    h.run ({ { 0, H::off (36) } });
    // A trigger parameter note is logged with the GUI tag, alongside the pressed keys.
    h.processor.state.params.chordTrigger[0]->setValueNotifyingHost (1.0f);
    h.run();

    h.processor.engine.getLog().drainTo (text);
    juce::StringArray lines;
    lines.addLines (text);
    lines.removeEmptyStrings();

    // Newest first.
    EXPECT_EQ (lines, juce::StringArray ({ "[pressed] [36] ", "[GUI] [Note On] 36 [Velocity] 99",
                                           "[pressed] ", "[pressed] [36] " }));
}

TEST (Bending, ChordsOfMoreThanSixteenVoicesBendNoMoreThanSixteen)
{
    // Only a damaged state or a hand-made file can hold such a chord.
    H h;
    std::vector<int> big, other;

    for (int i = 0; i < 20; ++i)
    {
        // Two 20-note chords, each note of the second a semitone above the matching note of the
        // first.
        big.push_back (40 + i * 2);
        other.push_back (41 + i * 2);
    }

    h.setChord (0, big);
    h.setChord (1, other);
    h.run();

    const auto out = h.run ({ { 0, H::on (36) }, { 5, H::wheel (16383) }, { 9, H::off (36) } });
    const auto voices = H::only (out, "on").size();
    // At least 16 voices sound, and every voice that started is ended on release.
    EXPECT_GE (voices, 16u);
    EXPECT_EQ (H::only (out, "off").size(), voices);

    int bendsAtFive = 0;

    for (auto& line : H::only (out, "pb"))
        bendsAtFive += line.rfind ("5 pb", 0) == 0 ? 1 : 0;

    // Only 16 voices are bent, however many notes the chord holds.
    EXPECT_EQ (bendsAtFive, 16);
}
