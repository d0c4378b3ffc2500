#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Tells the parameter changes of a hosted instrument that stand for the MIDI
    played into it from those that the user makes. JUCE's VST3 hosting turns
    the controllers and pitch bends it passes to an instrument into changes of
    the instrument's MIDI-mapping parameters (a JUCE-built VST3 lists them as
    "MIDI CC <channel>|<number>") and reports them like any other change.

    A change stands for MIDI input when its parameter is one of those mapping
    parameters, or when the instrument does not mark the parameter automatable
    and it changes on the thread that is passing a block of MIDI to the
    instrument, while it does so. A knob turned in the instrument's window or a
    change the instrument makes on its own stays a change of the project.

    Threads: scan and clear on the message thread; the MIDI-pass brackets on
    the audio thread; standsForMidiInput on any thread, lock-free and without
    allocating.
*/
class MidiInputParameters
{
public:
    MidiInputParameters() = default;

    /** Message thread. Finds the instrument's MIDI-mapping parameters by their
        names; they form one run of indices (anything else finds none).
    */
    void scan (const juce::AudioProcessor& instance);

    /** Message thread: the instrument is gone; no parameter is a mapping one. */
    void clear() noexcept;

    /** Audio thread: brackets the call that passes a non-empty block of MIDI to the instrument. */
    void beginMidiPass() noexcept;
    void endMidiPass() noexcept;

    /** Any thread. True when this reported change of the source's parameter
        stands for MIDI input rather than for an edit.
    */
    bool standsForMidiInput (const juce::AudioProcessor* source, int parameterIndex) const noexcept;

    /** "MIDI CC " followed by a channel, "|" and a controller number. */
    static bool isMidiMappingName (const juce::String& name);

private:
    std::atomic<int> firstMapping { -1 }, lastMapping { -1 };
    std::atomic<juce::Thread::ThreadID> passingThread { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInputParameters)
};
