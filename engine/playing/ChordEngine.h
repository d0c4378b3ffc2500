#pragma once

#include "engine/playing/BendGlide.h"
#include "engine/playing/HeldTriggers.h"
#include "engine/playing/MemberChannelPool.h"
#include "engine/playing/MidiOutputWriter.h"
#include "engine/playing/ParameterInput.h"
#include "engine/playing/RealTimeVoices.h"
#include "engine/playing/VeltroChords.h"
#include "engine/state/ModeBoxParameter.h"
#include "engine/state/ProcessorState.h"
#include "engine/voicing/VoiceLeader.h"
#include "foundation/midi/TextLog.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>
#include <vector>

/** Turns the engine input of each audio block (trigger notes, pitch wheel,
    sustain pedal) into the instrument's MIDI: whole chords on MPE member
    channels, one voice per channel, and per-channel pitch bends that glide each
    voice towards its partner in a target chord. Plays in the modes FIXED,
    VELTRO and REAL TIME.

    The engine runs the modes, the triggers and the pedal itself; its parts do
    the rest: BendGlide turns the wheel into each voice's offset and bend,
    RealTimeVoices plays REAL TIME on a MemberChannelPool, and two
    MidiOutputWriters collect the block's notes and bends in time order.

    Audio thread only: nothing here allocates in steady state, takes a lock
    other than the REAL TIME list lock of PerformanceState, or builds strings.
    The message thread sees what the engine does only through PerformanceState.
*/
class ChordEngine : private BendGlide::Listener,
                    private RealTimeVoices::Listener
{
public:
    using NoteList = ChordNoteList;

    /** Takes the newest chord copy at once. The voice leader is lent by the
        processor and is used on the audio thread only.
    */
    ChordEngine (ProcessorState& state, VoiceLeader* voiceLeader);

    /** On entry `midi` holds the engine input of the block; on return it holds
        the engine's note and controller output.
    */
    void processBlock (juce::MidiBuffer& midi);

    /** The same as processBlock, and also writes the engine's own lines for the
        MIDI monitor into the log: the held triggers whenever they change and the
        notes played by the chord-trigger parameters.
    */
    void processBlockLogged (juce::MidiBuffer& midi);

    /** The engine's lines for the MIDI monitor; drained on the message thread. */
    Zel::Midi::TextLog& getLog() noexcept { return log; }

    /** Adds the block's per-channel pitch bends to `midi`, each after the events
        already there at its sample position.
    */
    void appendBendMessages (juce::MidiBuffer& midi);

    /** Back to following the wheel with no glide running; without this, set by
        the processor's prepareToPlay, the wheel never bends.
    */
    void resetBendFollowing() noexcept;

    /** The mode the engine runs in; nothing before the first block. */
    std::optional<PlayMode> getPlayMode() const noexcept { return mode; }

    /** The number of that mode (1 to 3), 0 before the first block. */
    int getMode() const noexcept { return mode ? toModeNumber (*mode) : 0; }

    /** True while the last sustain-pedal value (controller 64) was 64 or more.
        Written on the audio thread; the editor reads it with atomic loads.
    */
    const std::atomic<bool>& getPedalDownFlag() const noexcept { return pedalDown; }

    /** Trigger notes held down, in the order pressed. */
    const std::vector<int>& getPressedTriggers() const noexcept { return held.getPressed(); }

    /** Trigger notes as last recorded for the MIDI monitor. */
    const std::vector<int>& getLoggedTriggers() const noexcept { return held.getLogged(); }

    /** The most voices that get a bend. */
    static constexpr int maxVoices = 16;

    /** Room reserved in each MIDI buffer of a block. */
    static constexpr int outputBufferBytes = MidiOutputWriter::defaultReservedBytes;

private:
    //==============================================================================
    void process (juce::MidiBuffer& midi, bool logged);
    void setEventTime (int samplePosition) noexcept;

    void checkMode();
    void checkSnapshot();
    void handleParameters (juce::MidiBuffer& midi);
    void dispatch (const juce::uint8* data, int numBytes, int position);

    void handleNoteOn (int note, int velocity, const juce::uint8* data, int numBytes);
    void handleNoteOff (int note, const juce::uint8* data, int numBytes);
    void handlePedal (const juce::uint8* data, int numBytes);

    // FIXED and VELTRO
    const ChordSlot* findSlot (int trigger) const noexcept;
    bool isMapped (int trigger) const noexcept;
    void startChord (int trigger);
    void startFixed (int trigger);
    void startVeltro (int trigger);
    void setTarget (int trigger);
    int mostRecentHeldTarget() const noexcept;
    void publishVeltroStatus();
    void releaseTrigger (int trigger);
    void releaseChord();
    void endSoundingState();
    void revoiceSounding (std::optional<PlayMode> newMode, bool takeNewCopy);

    void enterRealTime();
    void leaveRealTime();

    // Voices of FIXED and VELTRO chords
    void noteOnVoices (const NoteList& voices);
    void noteOffVoices (const NoteList& voices);

    // Bend
    void handlePitchWheel (int value);
    void afterChordStart();
    void resetEndedGlide();
    int getBendRange() const noexcept;
    bool noReturnBendNow() const noexcept;
    bool noLastBendNow() const noexcept;

    // BendGlide::Listener
    void applyBend (int value) override;
    void glideReachedEnd() override;

    // RealTimeVoices::Listener
    void realTimeNoteStarted() override;
    void realTimeChordChanged (const NoteList* sounding, const NoteList* target) override;

    //==============================================================================
    Zel::Midi::TextLog log;
    bool logging = false;

    ProcessorState* state;
    Parameters* params;
    PerformanceState* performance;
    const ChordTable* table = nullptr;
    VoiceLeader* voiceLeader;

    MidiOutputWriter output;     // notes and controllers of the block
    MidiOutputWriter bendOutput; // per-channel pitch bends of the block
    juce::MidiBuffer mergeScratch;

    // The sounding chord's voices and its two targets (down: bend at or below
    // the centre, up: above); null while no chord sounds.
    const NoteList* source = nullptr;
    const NoteList* downList = nullptr;
    const NoteList* upList = nullptr;

    VeltroChords veltro;

    juce::uint8 chordVelocity = 100;
    int currentTrigger = -1;
    int targetTrigger = -1; // VELTRO: trigger whose chord both targets hold
    int homeTrigger = -1;
    std::optional<PlayMode> mode; // none until the first block's mode check
    int requestedTarget = -1;
    HeldTriggers held;

    juce::uint8 noteVelocity = 100;
    std::atomic<bool> pedalDown { false };
    juce::MidiMessage lastPedalEvent { juce::MidiMessage::controllerEvent (1, 64, 127) };
    ParameterInput parameterInput;

    BendGlide glide;
    MemberChannelPool channels;
    RealTimeVoices realTime;

    // Note-ons that left unchanged, per channel and key: their note-offs always follow.
    std::array<std::array<bool, 128>, 16> passedThrough {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordEngine)
};
