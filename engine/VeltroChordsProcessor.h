#pragma once

#include "foundation/audio/DebouncedChangeReport.h"
#include "foundation/audio/ForwardingProcessor.h"
#include "foundation/audio/ProcessorBase.h"
#include "foundation/audio/TestSynth.h"
#include "foundation/midi/TextLogger.h"
#include "engine/playing/ChordEngine.h"
#include "engine/voicing/ChordNamer.h"
#include "engine/chords/LearnState.h"
#include "engine/playing/MidiInputRouter.h"
#include "engine/playing/MidiOutputWriter.h"
#include "engine/state/ProcessorState.h"
#include "engine/state/SavedStateCache.h"
#include "engine/voicing/VoiceLeader.h"

#if ! VELTRO_MFX_EDITION
#include "hosting/HostManager.h"
#endif

#include <atomic>

/** The plug-in's processor: owns every part of the chord instrument by value,
    publishes the host parameters, runs the MIDI pipeline of every block and
    saves and restores the state. Starts no thread and no timer.

    In the MIDI-effect edition (VELTRO_MFX_EDITION) it has no sound source: no
    host manager and no forwarding parameters; the test synthesiser and the
    forwarder are built but never prepared or rendered, the generated MIDI is
    the output and the audio output stays silent.
*/
class VeltroChordsProcessor : public Zel::Audio::ProcessorBase
{
public:
    VeltroChordsProcessor();
    ~VeltroChordsProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override;
    using Zel::Audio::ProcessorBase::processBlock;

#if VELTRO_MFX_EDITION
    /** "Veltro Chords MFX"; presets keep the product's stamp, so that both
        editions share their chord presets and folders.
    */
    const juce::String getName() const override;
#endif

    bool supportsDoublePrecisionProcessing() const override
    {
        return false;
    }
    bool producesMidi() const override { return true; }

    /** The "byps" placeholder; its value is never read. */
    juce::AudioProcessorParameter* getBypassParameter() const override;

    void setNonRealtime (bool isNonRealtime) noexcept override;

    /** Builds the editor. The engine has no GUI of its own: each plug-in target
        installs the factory once when it is loaded, before any processor exists.
    */
    using EditorFactory = juce::AudioProcessorEditor* (*) (VeltroChordsProcessor&);
    static void setEditorFactory (EditorFactory factory) noexcept;

    /** True once a factory is installed (in the built plug-ins, always). */
    bool hasEditor() const override;

    /** Message thread: the installed factory's editor, null without one. */
    juce::AudioProcessorEditor* createEditor() override;

    /** Any thread: the current state, every change made before the call
        included. Off the message thread this is the last capture with the
        parameters read fresh, after waiting (at most the cache's longest wait)
        for the message thread to capture any other change.
    */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Any thread: a block that is not a valid state changes nothing. The
        parameters take their values at once; off the message thread the rest
        is loaded there (this waits for it at most the cache's longest wait)
        and until then the block stands in for the state that the host reads.
    */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Stereo or disabled main buses and no channels on any other bus. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Written by the MIDI monitor (message thread), read once per block. */
    std::atomic<bool> monitorEnabled { false };

    /** The MIDI as it arrives and as it leaves, recorded while monitorEnabled is set. */
    Zel::Midi::Processors::TextLogger inputLog;
    Zel::Midi::Processors::TextLogger outputLog;

    /** "VST" or "VST3": the wrapper that created this processor. */
    const juce::String wrapperTypeName;

    /** Settings, chords with snapshot buffer, parameters, per-mode switches. */
    ProcessorState state;

    /** Learn target and captured notes shared with the editor. */
    LearnState learn;

    /** Names, neighbours and voicings of the chords after every change (message thread). */
    ChordNamer namer;

    /** Lent to the engine; audio thread only. */
    VoiceLeader voiceLeader;

    /** First stage of every block: engine input, pass-through, learn capture. */
    MidiInputRouter router;

    /** Chords, bends and REAL TIME mode; audio thread only. */
    ChordEngine engine;

    /** The "MPEBendRange" parameter held by state.params. */
    TargetRangeParameter* const bendRangeParameter;

    /** Makes the next block announce the pitch-bend range again, as a restart
        or a newly installed sound source needs it. Any thread.
    */
    void requestBendRangeAnnouncement() noexcept { lastBendRange = -1; }

    /** The built-in sound source ("Internal Synth"), in legacy MPE mode on channels 1 to 16. */
    Zel::Audio::TestSynth testSynth;

    /** Holds the hosted instrument; renders it without ever blocking. */
    Zel::Audio::ForwardingProcessor forwarder;

#if VELTRO_MFX_EDITION
    /** Tells the host, debounced, that state outside the parameters changed,
        by toggling the "dummy" parameter (the full product's host manager
        does the same).
    */
    Zel::Audio::DebouncedChangeReport projectChangeReport { *this, *state.params.stateChange };
#else
    /** Chooses and renders the sound source; tells the host of non-parameter changes. */
    HostManager hostManager;
#endif

    /** The state as hosts read and restore it from any thread. */
    SavedStateCache savedState { savedStateSources() };

    /** The root type of the saved state tree. */
    static const char* const stateRootType;

private:
    void announceBendRange (juce::MidiBuffer& midi);

    /** Tells the host, debounced, that the project changed outside the
        parameters (chords, switches, presets), unless a restored state is
        loading. Message thread.
    */
    void reportProjectChange();

    /** A change saved with the state: the next save holds it and the host is told. */
    void projectChanged();

#if ! VELTRO_MFX_EDITION
    /** Adds the forwarding parameters and wires the host manager to the processor. */
    void connectSoundSource();
#endif

    /** Wires the state's switch report, and in the full product its editor check, to this processor. */
    void connectState();

    /** Bend range in semitones last announced; -1 asks for a new announcement. */
    std::atomic<int> lastBendRange { -1 };

    /** Room for the announcement's four controller messages. */
    static constexpr int bendRangeOutputBytes = 64;

    /** The announcement's messages on their way into the block (audio thread). */
    MidiOutputWriter bendRangeOutput { bendRangeOutputBytes };
    juce::MidiBuffer bendRangeMergeScratch;

    /** Set while a restored state is loaded (message thread). */
    bool restoringState = false;

    SavedStateCache::Sources savedStateSources();

    /** Carries the block through router and engine, so that their reserved
        buffers circulate among themselves and never leave with the host's.
    */
    juce::MidiBuffer blockMidi;

    void initialiseSavedState();

    /** Counts the changes of the saved state that a copy of it needs to
        capture again: everything but the own parameters, which each copy reads
        fresh (the forwarding parameters change the hosted instrument's state).
    */
    struct ChangeCounter : public juce::AudioProcessorListener
    {
        ChangeCounter (SavedStateCache& c, int ownParameters)
            : cache (c)
            , numOwnParameters (ownParameters)
        {
        }
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            if (index >= numOwnParameters)
                cache.markChanged();
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { cache.markChanged(); }
        SavedStateCache& cache;
        const int numOwnParameters;
    };

    ChangeCounter changeCounter { savedState, (int) state.params.getEntries().size() };
    Zel::Events::ScopedCallback chordsEditedCount, chordsReplacedCount, noReturnBendCount, noLastBendCount,
        editedSlotCount, chordPresetCount, soundPresetCount;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltroChordsProcessor)
};
