#pragma once

#include "engine/chords/LearnState.h"
#include "engine/playing/MidiOutputWriter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** The first stage of every audio block: splits the host's MIDI into the engine
    input (notes, pitch wheel, sustain pedal), the pass-through stream and what is
    dropped (program changes, system exclusive, clock and transport, active
    sensing, meta events), and feeds played notes to a chord or trigger learn.

    Audio thread only (apart from construction). Allocation-free once the
    buffers have grown to the host's block sizes.
*/
class MidiInputRouter
{
public:
    /** The learn state is not owned and must outlive the router. */
    explicit MidiInputRouter (LearnState* learnState);

    /** Routes every event of midi; afterwards midi holds the engine input. */
    void process (juce::MidiBuffer& midi);

    /** Clears both buffers before a block is routed. */
    void clear() noexcept;

    /** Routes one event (samplePosition is taken from it). */
    void route (const juce::MidiMessage& message, int samplePosition);

    /** Adds every pass-through event to midi at its sample position, after the
        events already there at that position.
    */
    void appendPassThrough (juce::MidiBuffer& midi);

    /** Controller 123 value 0 on channels 1 to 16 into the pass-through, at the current position. */
    void sendAllNotesOff();

    juce::MidiBuffer& getEngineInput() noexcept { return toEngine.getBuffer(); }
    const juce::MidiBuffer& getPassThrough() const noexcept { return passThrough.getBuffer(); }

    /** True while a chord-learn key is held down. */
    bool isHeldForLearn (int note) const noexcept { return note >= 0 && note < 128 && heldLearnNotes[(size_t) note]; }

private:
    void learnNote (const juce::MidiMessage& message);
    void noteOff (const juce::MidiMessage& message);

    MidiOutputWriter toEngine;
    MidiOutputWriter passThrough;
    juce::MidiBuffer mergeScratch;
    LearnState* learn;
    std::array<bool, 128> capturedTrigger {};
    // Held keys of a chord learn as flags: repeated note-ons without note-offs
    // cannot grow anything, and one note-off releases every press of its key.
    std::array<bool, 128> heldLearnNotes {};
    int numHeldLearnNotes = 0;
    int samplePosition = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInputRouter)
};
