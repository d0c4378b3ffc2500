/*
 * Measures sound-source rendering per block at 64 and 512 samples: the host manager with its
 * internal synthesiser, the host manager hosting Kars, Kars created through JUCE's VST format and
 * called directly, and the whole processor with either source. runBlocks and runProcessor send the
 * note-ons in one untimed block and then time blocks with cleared MIDI. Each benchmark that cannot
 * find, create or host Kars calls SkipWithError and returns before its timing loop. main keeps one
 * JUCE GUI initialiser alive around every benchmark.
 */
#include "engine/VeltroChordsProcessor.h"
#include "tests/hosting/HostManagerRig.h"
#include "common/FixtureInstrument.h"

#include <benchmark/benchmark.h>

// The sound source's render per block: the internal synthesiser, a hosted Kars
// (Debian's dpf-plugins-vst) through the forwarding processor, and the same
// Kars called directly, which gives the forwarding overhead.
namespace
{
// All three Kars paths read this one fixed file; when it yields no description the benchmark is
// skipped.
const juce::File karsFile ("/usr/lib/vst/Kars-vst.so");

/** The tests' host-manager rig with Kars to host. */
struct Rig : public HostManagerRig
{
    explicit Rig (int blockSize)
        : HostManagerRig (blockSize)
    {
    }

    // Returns false when describePlugin gives an empty fileOrIdentifier or when hostPlugin fails;
    // only in the second case are the rig's alerts printed to stderr, so the skip has a reason.
    bool hostKars()
    {
        const auto d = describePlugin (karsFile, false);

        if (d.fileOrIdentifier.isEmpty())
            return false;

        if (hostPlugin (d, false))
            return true;

        std::fprintf (stderr, "%s\n", alerts.joinIntoString ("\n").toRawUTF8());
        return false;
    }
};

/** A held chord: note-ons in the first block only, so every block renders sound. */
template <typename Render>
void runBlocks (benchmark::State& state, int blockSize, Render&& render)
{
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer chord, empty, midi;
    chord.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 110), 0);
    chord.addEvent (juce::MidiMessage::noteOn (2, 55, (juce::uint8) 110), 0);
    chord.addEvent (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 110), 0);
    chord.addEvent (juce::MidiMessage::noteOn (4, 64, (juce::uint8) 110), 0);
    midi.ensureSize (4096);

    // The first render carries the four note-ons on channels 1 to 4 and is not timed.
    midi = chord;
    render (audio, midi);

    for (auto _ : state)
    {
        // Cleared each time because processBlock may leave output events in the buffer it is
        // given.
        midi.clear();
        render (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }
}

void BM_InternalSynth (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    Rig rig (blockSize);
    runBlocks (state, blockSize, [&rig] (auto& audio, auto& midi) { rig.manager->processBlock (audio, midi); });
}

void BM_HostedKarsThroughHostManager (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    Rig rig (blockSize);

    if (! rig.hostKars())
    {
        // The skip comes before runBlocks, so no timed iteration runs.
        state.SkipWithError ("Kars could not be hosted");
        return;
    }

    runBlocks (state, blockSize, [&rig] (auto& audio, auto& midi) { rig.manager->processBlock (audio, midi); });
}

void BM_KarsCalledDirectly (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    juce::VSTPluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, karsFile.getFullPathName());

    if (found.isEmpty())
    {
        state.SkipWithError ("Kars not installed");
        return;
    }

    juce::String error;
    // On failure the instance is null and error holds the text used as the skip message.
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, blockSize, error);

    if (instance == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    // The output bus is set to stereo before prepareToPlay, matching the two-channel buffer
    // runBlocks renders into.
    instance->getBus (false, 0)->setCurrentLayout (juce::AudioChannelSet::stereo());
    instance->prepareToPlay (48000.0, blockSize);
    runBlocks (state, blockSize, [&instance] (auto& audio, auto& midi) { instance->processBlock (audio, midi); });
    // Runs only after the timed loop, pairing the prepareToPlay above.
    instance->releaseResources();
}
/** The whole processor block (router, then the sound source) with a chord held in slot 0. */
void runProcessor (benchmark::State& state, bool hostKars)
{
    const auto blockSize = (int) state.range (0);
    VeltroChordsProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);

    auto& live = processor.state.chords.getLive();
    live.slotAt (0).setNotes ({ 48, 55, 60, 64 });
    // The edit to slot 0 is announced before any block runs.
    live.notifyChanged (true);

    if (hostKars)
    {
        juce::VSTPluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, karsFile.getFullPathName());

        if (found.isEmpty())
        {
            state.SkipWithError ("Kars not installed");
            return;
        }

        // A copy of the found description marked as MPE-capable is added to the processor's known
        // list, then selected by its identifier string, and only then is the host type switched to
        // the hosted plug-in.
        MPEPluginDescription d (*found[0]);
        d.doesSupportMPE = true;
        processor.hostManager.getKnownPlugins().addType (d);
        processor.hostManager.selectKnownPlugin (createIdentifierString (d));
        processor.hostManager.setHostType (HostType::hostedPlugin, false);
    }

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    // The one note-on goes in an untimed block; the timed blocks then pass cleared MIDI.
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 0);
    processor.processBlock (audio, midi);

    for (auto _ : state)
    {
        midi.clear();
        processor.processBlock (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }
}

void BM_ProcessorWithInternalSynth (benchmark::State& state) { runProcessor (state, false); }
void BM_ProcessorWithHostedKars (benchmark::State& state) { runProcessor (state, true); }
} // namespace

BENCHMARK (BM_ProcessorWithInternalSynth)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessorWithHostedKars)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_InternalSynth)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HostedKarsThroughHostManager)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_KarsCalledDirectly)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);

// JUCE's hosting needs an initialised framework with a message manager.
int main (int argc, char** argv)
{
    // The initialiser lives until main returns, so every benchmark, including the Kars hosting,
    // runs inside it.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
