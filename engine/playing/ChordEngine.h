#pragma once

#include "foundation/midi/TextLog.h"
#include "engine/state/ProcessorState.h"
#include "engine/voicing/VoiceLeader.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** Turns the engine input of each audio block (trigger notes, pitch wheel,
    sustain pedal) into the instrument's MIDI: whole chords on MPE member
    channels, one voice per channel, and per-channel pitch bends that glide each
    voice towards its partner in a target chord. Plays in the modes FIXED (1),
    VELTRO (2) and REAL TIME (3).

    Audio thread only: nothing here allocates in steady state, takes a lock
    other than the REAL TIME list lock of PerformanceState, or builds strings.
    The message thread sees what the engine does only through PerformanceState.
*/
class ChordEngine
{
public:
    using NoteList = std::vector<ChordNote>;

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

    /** Appends an event at the end of a buffer when it is not earlier than the
        last one appended (`lastTime`), else inserts it in time order.
    */
    static void appendInOrder (juce::MidiBuffer& buffer, int& lastTime,
                               const juce::uint8* bytes, int numBytes, int time);

    /** Back to following the wheel with no glide running; without this, set by
        the processor's prepareToPlay, the wheel never bends.
    */
    void resetBendFollowing() noexcept;

    /** The mode the engine runs in: 0 before the first block, then 1 to 3. */
    int getMode() const noexcept { return mode; }

    /** True while the last sustain-pedal value (controller 64) was 64 or more.
        Written on the audio thread; the editor reads it with atomic loads.
    */
    const std::atomic<bool>& getPedalDownFlag() const noexcept { return pedalDown; }

    /** Trigger notes held down, in the order pressed. */
    const std::vector<int>& getPressedTriggers() const noexcept { return pressedTriggers; }

    /** Trigger notes as last recorded for the MIDI monitor. */
    const std::vector<int>& getLoggedTriggers() const noexcept { return loggedTriggers; }

    static constexpr int maxVoices = 16;
    static constexpr int outputBufferBytes = 15008;

private:
    //==============================================================================
    void process (juce::MidiBuffer& midi, bool logged);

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
    void startFixed (int trigger);
    void startVeltro (int trigger);
    void setTarget (int trigger);
    int mostRecentHeldTarget() const noexcept;
    void publishVeltroStatus();
    void releaseTrigger (int trigger);
    void releaseChord();
    void endSoundingState();
    void revoiceSounding (int newMode, bool takeNewCopy);
    void addPressed (int trigger);
    void removePressed (int trigger);
    bool isPressed (int trigger) const noexcept;

    void enterRealTime();
    void leaveRealTime();

    // Voices
    void noteOnVoice (const ChordNote& voice);
    void noteOffVoice (const ChordNote& voice);
    void noteOnVoices (const NoteList& voices);
    void noteOffVoices (const NoteList& voices);
    void addAllNotesOff();

    // Bend
    void handlePitchWheel (int value);
    void applyBend (int value);
    void afterChordStart();
    void endGlide();
    int getBendRange() const noexcept;
    bool noReturnBendNow() const noexcept;
    bool noLastBendNow() const noexcept;

    // REAL TIME
    void realTimeNoteOn (int note);
    void realTimeNoteOff (int note);
    void startRealTimeNote (int note, bool update);
    void stopRealTimeNote (int note, bool update);
    void collectNote (int note);
    void removeCollectedNote (int note);
    void releaseRealTime();
    void revoiceRealTime();
    void publishRealTime();
    void endRealTimeGlide();
    void clearRealTimeState();

    static void sortBySoundingPitch (NoteList& list) noexcept;
    static int soundingPitch (const ChordNote& n) noexcept { return n.noteNumber + n.offset; }

    //==============================================================================
    Zel::Midi::TextLog log;
    bool logging = false;

    ProcessorState* state;
    Parameters* params;
    PerformanceState* performance;
    const ChordTable* table = nullptr;
    VoiceLeader* voiceLeader;

    juce::MidiBuffer output;
    juce::MidiBuffer bendOutput;
    juce::MidiBuffer mergeScratch;
    int lastOutputTime = 0;
    int lastBendTime = 0;

    const NoteList* source = nullptr;
    const NoteList* downList = nullptr;
    const NoteList* upList = nullptr;

    NoteList rtNotes;
    NoteList rtMatched;
    NoteList veltroRebased;

    const NoteList* homeList = nullptr;
    const NoteList* voicedLists = nullptr; // VELTRO: slotNotes of the copy the chord was started from
    const int* triggerMap = nullptr;       // VELTRO: triggerToSlot of that copy

    juce::uint8 chordVelocity = 100;
    int currentTrigger = -1;
    int downTargetTrigger = -1;
    int upTargetTrigger = -1;
    int homeTrigger = -1;
    int mode = 0;
    int requestedTarget = -1;
    std::array<bool, 16> channelInUse {};
    std::vector<int> pressedTriggers;
    std::vector<int> loggedTriggers;

    NoteList rtHome;
    NoteList rtCollected;

    int samplePosition = 0;
    juce::uint8 noteVelocity = 100;
    std::atomic<bool> pedalDown { false };
    juce::MidiMessage lastPedalEvent { juce::MidiMessage::controllerEvent (1, 64, 127) };
    int lastPbParam = 0;
    std::array<bool, 8> triggerParamState {};

    int lastWheel = 8192;
    int wheel = 8192;
    int returnPosition = 0;
    bool bendSuspended = false;
    bool returnPhase = false;
    bool returnDown = false;
    bool followWheel = false;

    bool paramDrivesBend = false;
    bool rtTargetChanged = false;
    int rtCollectingHome = 1;

    // Set while the sounding REAL TIME voices are being re-voiced: a note started
    // then must not re-evaluate the bend, which could re-voice again mid-way.
    bool revoicing = false;

    // Keys held in REAL TIME; with the pedal up, releasing the last one ends
    // whatever still sounds.
    std::array<bool, 128> realTimeKeyDown {};

    // Note-ons that left unchanged, per channel and key: their note-offs always follow.
    std::array<std::array<bool, 128>, 16> passedThrough {};

    // Scratch lists for REAL TIME work, reserved so that the audio thread does not allocate.
    NoteList scratchNotes;
    NoteList scratchReference;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordEngine)
};
