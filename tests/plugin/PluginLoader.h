#pragma once

#include "common/HangLimit.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads a built plug-in file the way a host does. */
struct LoadedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;
};

enum class PluginKind
{
    vst2,
    vst3,
    mfx ///< the MIDI-effect edition "Veltro Chords MFX", a VST2
};

/** True for the kinds that are VST2 files. */
bool isVst2 (PluginKind kind);

/** The built file of each kind (for VST3 the bundle folder; on Windows the DLL inside it). */
juce::File getBuiltPluginFile (PluginKind kind);

LoadedPlugin loadPlugin (PluginKind kind, double sampleRate = 48000.0, int blockSize = 512);

/** Loads a plug-in file of either format, as installed somewhere (a VST3 as its bundle folder). */
LoadedPlugin loadPluginFile (const juce::File& file, bool vst3, double sampleRate = 48000.0, int blockSize = 512);

juce::String kindName (PluginKind kind);

/** One block through the plug-in; returns the MIDI that came out. */
juce::MidiBuffer runBlock (juce::AudioPluginInstance& plugin, const juce::MidiBuffer& in,
                           int numSamples, juce::AudioBuffer<float>* audioOut = nullptr);

/** The plug-in's parameter with that name, as the host lists it; null when there is none. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

/** Plays a note-on (channel 1, velocity 100) and returns the loudest sample of
    the block that carries it and of the blocks after it, up to the first that
    sounds (a hosted instrument may start a few blocks late). The first
    block's MIDI output goes into firstBlockMidi when given.
*/
float peakAfterNote (juce::AudioPluginInstance& plugin, int note, int blockSize = 512,
                     juce::MidiBuffer* firstBlockMidi = nullptr);

/** Plays the note and releases it until the plug-in sounds, then lets it fall
    silent again; waits at most timeoutMs (the hang limit unless given).
    Returns whether it sounded.
*/
bool waitUntilItSounds (juce::AudioPluginInstance& plugin, int note, int blockSize, int timeoutMs = hangLimitMs);

/** Like waitUntilItSounds, for a plug-in restored with a state that hosts an
    instrument that sends no MIDI (the tests' fixture, Debian's synthesisers):
    waits until the note sounds and the block that carries it gives no MIDI
    out. A state restored from a host thread may return before the plug-in's
    busy message thread has loaded it, and until then the plug-in plays the
    sound it had before, which also sounds (the internal synth, which passes
    the chord on as MIDI).
*/
bool waitUntilTheHostedInstrumentPlays (juce::AudioPluginInstance& plugin, int note, int blockSize, int timeoutMs = hangLimitMs);
