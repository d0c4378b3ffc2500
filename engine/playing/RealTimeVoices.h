#pragma once

#include "engine/playing/MemberChannelPool.h"
#include "engine/playing/MidiOutputWriter.h"
#include "engine/state/PerformanceState.h"
#include "engine/voicing/VoiceLeader.h"

#include <array>

/** The REAL TIME voices: whatever the player plays sounds at once, each note on
    its own member channel from the pool; with the sustain pedal down the
    sounding notes are the home chord and the notes played are collected,
    silently, as the target. Before the wheel bends, the target is voiced
    against the home chord and the sounding voices are made as many as its
    voices.

    Writes its note messages to the engine's output writer and shows its chords
    in PerformanceState (the REAL TIME lists under their lock, the flags as
    atomics). The chord engine owns it and is told through Listener when the
    bend has to follow.

    Audio thread only: the note lists keep their reserved room, so nothing
    allocates apart from the REAL TIME list copies for the views.
*/
class RealTimeVoices
{
public:
    using NoteList = ChordNoteList;

    /** The most notes that sound, or that are collected, at once. */
    static constexpr int maxNotes = maxChordNotes;

    /** What the voices ask of the chord engine. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A played key started a note: the bend is re-evaluated for the new chord. */
        virtual void realTimeNoteStarted() = 0;

        /** The voices are published: `sounding` is what the engine now bends
            (null when nothing sounds), `target` what it bends to (the sounding
            notes themselves while there is no voiced target).
        */
        virtual void realTimeChordChanged (const NoteList* sounding, const NoteList* target) = 0;
    };

    /** Every reference must outlive this object; the voice leader is used on the audio thread only. */
    RealTimeVoices (MemberChannelPool& channels, MidiOutputWriter& output, PerformanceState& performance,
                    VoiceLeader* voiceLeader, Listener& listener);

    /** Back to playing with nothing sounding or collected, every channel free;
        sends nothing (the caller ends what sounds).
    */
    void reset();

    /** A key pressed: sounds it (unless it already sounds) while collecting the
        home chord, else collects it.
    */
    void noteOn (int note, int velocity);

    /** A key released. With the pedal down nothing happens. */
    void noteOff (int note, bool pedalDown);

    /** The pedal went down: the sounding notes become the home chord and
        further notes are collected. Nothing while nothing sounds.
    */
    void capture();

    /** The pedal went up: every note ends and the collected target is dropped. */
    void release();

    /** True once after the collected target changed: the next wheel event re-voices. */
    bool takeTargetChanged() noexcept;

    /** Voices the collected target against the home chord and starts or stops
        sounding notes until there are as many as the target has voices.
        New notes take `velocity`.
    */
    void revoice (int velocity);

    /** Shows the chords in PerformanceState and tells the listener what bends. */
    void publish();

    /** A no-return glide reached its end: the reached chord becomes the home.
        Returns true when the glide stops there (false: everything was ended).
    */
    bool endGlide (bool pedalDown, int velocity);

    /** The notes the engine sounds, sorted by sounding pitch, with their channels. */
    const NoteList& getSounding() const noexcept { return sounding; }

    bool isCollectingHome() const noexcept { return collectingHome; }

private:
    void start (int note, int velocity, bool update);
    void stop (int note, bool update);
    void collect (int note);
    void removeCollected (int note);
    void setCollectingHome (bool shouldCollectHome) noexcept;

    MemberChannelPool& channels;
    MidiOutputWriter& output;
    PerformanceState& performance;
    VoiceLeader* voiceLeader;
    Listener& listener;

    NoteList sounding;  // the notes the engine sounds, sorted by sounding pitch
    NoteList home;      // the home chord: the notes sounding when the pedal went down, or the reached target
    NoteList collected; // the target as collected, in the order played
    NoteList matched;   // the target voiced against the home chord: what the sounding voices bend to

    bool collectingHome = true;
    bool targetChanged = false;

    // Set while re-voicing: a note started then must not re-evaluate the bend,
    // which could re-voice again mid-way.
    bool revoicing = false;

    // Keys held; with the pedal up, releasing the last one ends whatever still sounds.
    std::array<bool, 128> keyDown {};

    // Scratch for re-voicing and releasing.
    NoteList scratchNotes;
    NoteList scratchReference;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RealTimeVoices)
};
