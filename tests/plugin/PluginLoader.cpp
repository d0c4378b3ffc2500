/*
 * Helpers that load the built plug-ins through JUCE's VST2 or VST3 hosting and drive them block by
 * block for tests. loadPlugin maps a kind to its built file and format, then loadPluginFile scans
 * that file and instantiates its first description. runBlock feeds one block of silent audio plus
 * MIDI and returns the MIDI that comes out. peakAfterNote uses runBlock to measure how loud a
 * note-on makes the plug-in. playUntil repeats note-on, release and measurement until a check
 * holds, then lets the release tail die away, so each call advances the instance's state by the
 * blocks it runs.
 */
#include "PluginLoader.h"
#include "common/MessagePump.h"

juce::String kindName (PluginKind kind)
{
    switch (kind)
    {
        case PluginKind::vst2: return "VST2";
        case PluginKind::vst3: return "VST3";
        case PluginKind::mfx: return "MFX";
    }

    // Any value outside the three enumerators gets an empty name.
    return {};
}

bool isVst2 (PluginKind kind)
{
    // The test is only against vst3, so mfx counts as VST2 here and loads through the VST2 format.
    return kind != PluginKind::vst3;
}

juce::File getBuiltPluginFile (PluginKind kind)
{
    if (kind == PluginKind::vst2)
        return juce::File (VELTRO_VST2_FILE);

    if (kind == PluginKind::mfx)
        return juce::File (VELTRO_MFX_FILE);

#if JUCE_WINDOWS
    // JUCE's Windows VST3 host loads the DLL inside the bundle, not the bundle folder.
    return juce::File (VELTRO_VST3_FILE);
#else
    // .../Veltro Chords.vst3/Contents/<arch>/Veltro Chords.so -> the bundle.
    return juce::File (VELTRO_VST3_FILE).getParentDirectory().getParentDirectory().getParentDirectory();
#endif
}

LoadedPlugin loadPlugin (PluginKind kind, double sampleRate, int blockSize)
{
    return loadPluginFile (getBuiltPluginFile (kind), ! isVst2 (kind), sampleRate, blockSize);
}

LoadedPlugin loadPluginFile (const juce::File& file, bool vst3, double sampleRate, int blockSize)
{
    LoadedPlugin result;
    std::unique_ptr<juce::AudioPluginFormat> format;

    if (vst3)
        format = std::make_unique<juce::VST3PluginFormat>();
    else
        format = std::make_unique<juce::VSTPluginFormat>();

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, file.getFullPathName());

    // A missing or wrong-format file yields no descriptions; the error then names the path and the
    // instance stays null.
    if (found.isEmpty())
    {
        result.error = "no plug-in found in " + file.getFullPathName();
        return result;
    }

    // Only the first description is used when a file holds several. On failure,
    // createInstanceFromDescription fills result.error and returns null.
    result.description = *found[0];
    result.instance = format->createInstanceFromDescription (result.description, sampleRate, blockSize, result.error);
    return result;
}

juce::MidiBuffer runBlock (juce::AudioPluginInstance& plugin, const juce::MidiBuffer& in,
                           int numSamples, juce::AudioBuffer<float>* audioOut)
{
    // There are at least two channels even for a MIDI effect with no audio buses; for example, 0
    // inputs and 0 outputs still give a 2-channel buffer.
    const auto channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), 2);
    juce::AudioBuffer<float> audio (channels, numSamples);
    // The input is silence, so any magnitude measured later is the plug-in's own output.
    audio.clear();

    // processBlock replaces the buffer's events with the plug-in's output, so working on a copy
    // keeps the caller's input unchanged.
    juce::MidiBuffer midi (in);
    plugin.processBlock (audio, midi);

    if (audioOut != nullptr)
        *audioOut = audio;

    return midi;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // Names are compared as the host lists them, cut to 100 characters, and the first match wins.
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;

    return nullptr;
}

namespace
{
// A peak magnitude at or above this counts as sounding.
constexpr float audible = 0.001f;
}

float peakAfterNote (juce::AudioPluginInstance& plugin, int note, int blockSize, juce::MidiBuffer* firstBlockMidi)
{
    // With 512-sample blocks, the 16 extra blocks give a late-starting instrument 8192 samples
    // after the trigger block.
    constexpr int laterBlocks = 16;

    juce::MidiBuffer trigger;
    // No note-off is sent here; releasing the note is left to the caller.
    trigger.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    juce::AudioBuffer<float> audio;
    const auto out = runBlock (plugin, trigger, blockSize, &audio);

    if (firstBlockMidi != nullptr)
        *firstBlockMidi = out;

    auto peak = audio.getMagnitude (0, audio.getNumSamples());

    // The loop stops at the first block that reaches audible, so a plug-in that sounds at once
    // runs only the trigger block.
    for (int i = 0; i < laterBlocks && peak < audible; ++i)
    {
        runBlock (plugin, {}, blockSize, &audio);
        peak = juce::jmax (peak, audio.getMagnitude (0, audio.getNumSamples()));
    }

    return peak;
}

namespace
{
/** Plays the note and releases it until playedAsWanted (peak, the first
    block's MIDI out) holds, then lets the plug-in fall silent again.
*/
template <typename Check>
bool playUntil (juce::AudioPluginInstance& plugin, int note, int blockSize, int timeoutMs, Check&& playedAsWanted)
{
    // Enough blocks for any release tail of the fixture instrument.
    constexpr int releaseBlocks = 400;

    // A note-off at sample 0 ends each attempt, so a retry never stacks a second note-on on a held
    // one.
    juce::MidiBuffer release;
    release.addEvent (juce::MidiMessage::noteOff (1, note), 0);

    const auto played = MessagePump::runUntil (
        [&] {
            juce::MidiBuffer out;
            // Each attempt runs the trigger block and up to 16 more, then one release block,
            // before the check.
            const auto peak = peakAfterNote (plugin, note, blockSize, &out);
            runBlock (plugin, release, blockSize);
            return playedAsWanted (peak, out);
        },
        timeoutMs);

    juce::AudioBuffer<float> audio;

    // The tail is drained whether or not the wait succeeded, stopping at the first quiet block, so
    // later calls do not hear this note.
    for (int i = 0; i < releaseBlocks; ++i)
    {
        runBlock (plugin, {}, blockSize, &audio);

        if (audio.getMagnitude (0, audio.getNumSamples()) < audible)
            break;
    }

    return played;
}
} // namespace

bool waitUntilItSounds (juce::AudioPluginInstance& plugin, int note, int blockSize, int timeoutMs)
{
    // Any sound passes here, whatever produced it.
    return playUntil (plugin, note, blockSize, timeoutMs, [] (float peak, const juce::MidiBuffer&) { return peak >= audible; });
}

bool waitUntilTheHostedInstrumentPlays (juce::AudioPluginInstance& plugin, int note, int blockSize, int timeoutMs)
{
    return playUntil (plugin, note, blockSize, timeoutMs, [] (float peak, const juce::MidiBuffer& out) {
        // An empty trigger-block MIDI output tells the hosted instrument apart from the internal
        // synth, which passes the chord on as MIDI.
        return peak >= audible && out.isEmpty();
    });
}
