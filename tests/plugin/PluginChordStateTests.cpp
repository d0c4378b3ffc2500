#include "OwnStateAccess.h"
#include "PluginLoader.h"
#include "engine/VeltroChordsProcessor.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <set>

namespace
{
struct Step
{
    int block;
    int sample;
    juce::MidiMessage message;
};

/** Trigger the first chord, bend up into the next, release, then the same with the pedal held. */
std::vector<Step> performance()
{
    using M = juce::MidiMessage;
    return { { 0, 10, M::noteOn (1, 36, (juce::uint8) 100) },
             { 1, 0, M::pitchWheel (1, 12000) },
             { 2, 0, M::pitchWheel (1, 16383) },
             { 3, 5, M::noteOff (1, 36, (juce::uint8) 0) },
             { 3, 20, M::pitchWheel (1, 8192) },
             { 4, 0, M::controllerEvent (1, 64, 127) },
             { 4, 30, M::noteOn (1, 38, (juce::uint8) 90) },
             { 5, 0, M::pitchWheel (1, 2000) },
             { 6, 0, M::noteOff (1, 38, (juce::uint8) 0) },
             { 6, 40, M::controllerEvent (1, 64, 0) } };
}

/** Every MIDI event that left the processor, one line per event with its block. */
std::vector<std::string> play (juce::AudioProcessor& p, const std::vector<Step>& steps, int numBlocks = 8, int blockSize = 256)
{
    std::vector<std::string> lines;

    for (int b = 0; b < numBlocks; ++b)
    {
        juce::MidiBuffer midi;

        // A sample of -1: at the block's start, ahead of the events of sample 0.
        for (auto& s : steps)
            if (s.block == b && s.sample < 0)
                midi.addEvent (s.message, 0);

        for (auto& s : steps)
            if (s.block == b && s.sample >= 0)
                midi.addEvent (s.message, s.sample);

        juce::AudioBuffer<float> audio (juce::jmax (2, p.getTotalNumOutputChannels()), blockSize);
        audio.clear();
        p.processBlock (audio, midi);

        for (const auto m : midi)
        {
            juce::String line;
            line << b << ":" << m.samplePosition << ":" << juce::String::toHexString (m.data, m.numBytes);
            lines.push_back (line.toStdString());
        }
    }

    return lines;
}

/** Our own state with two chords and the mode, as the reference processor writes it. */
juce::MemoryBlock stateWithChords (int mode)
{
    VeltroChordsProcessor source;
    auto& live = source.state.chords.getLive();
    live.slotAt (0).setNotes ({ 60, 64, 67 });
    live.slotAt (1).setNotes ({ 62, 65, 69, 72 });
    live.notifyChanged (true);
    source.state.params.mode->setMode (mode);

    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}

/** The chords in the plug-in's saved state, as XML text. */
juce::String chordsIn (const juce::MemoryBlock& own)
{
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize()))
        if (auto* preset = xml->getChildByName ("VeltroChordsPreset"))
            if (auto* chords = preset->getChildByName ("ChordNoteList"))
                return chords->toString();

    return {};
}

/** Our state inside what the host saved. */
juce::MemoryBlock ownState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);

    return findOwnStateIn (block);
}

/** Gives the plug-in our own state block the way its format carries it. */
void giveState (PluginKind kind, juce::AudioPluginInstance& plugin, const juce::MemoryBlock& own)
{
    if (kind == PluginKind::vst2)
    {
        juce::VSTPluginFormat::setChunkData (&plugin, own.getData(), (int) own.getSize(), false);
        return;
    }

    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (own.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    plugin.setStateInformation (block.getData(), (int) block.getSize());
}

struct ModeCase
{
    PluginKind kind;
    int mode;
};

class ChordsFromState : public ::testing::TestWithParam<ModeCase>
{
};
} // namespace

TEST_P (ChordsFromState, PlayLikeTheSameStateInProcess)
{
    const auto [kind, mode] = GetParam();
    const auto own = stateWithChords (mode);

    auto loaded = loadPlugin (kind, 48000.0, 256);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;

    giveState (kind, plugin, own);
    ASSERT_TRUE (waitUntil ([&] { return chordsIn (ownState (plugin)) == chordsIn (own); }));

    VeltroChordsProcessor reference;
    reference.setStateInformation (own.getData(), (int) own.getSize());
    ASSERT_EQ (reference.state.params.mode->getCurrentValue(), mode);

    plugin.prepareToPlay (48000.0, 256);
    reference.prepareToPlay (48000.0, 256);

    // JUCE's VST3 hosting hands controllers and pitch bend over as parameter
    // changes, which reach the plug-in at the start of the block, before the notes.
    auto referenceInput = performance();

    if (kind == PluginKind::vst3)
        for (auto& step : referenceInput)
            if (step.message.isController() || step.message.isPitchWheel())
                step.sample = -1;

    const auto expected = play (reference, referenceInput);
    const auto actual = play (plugin, performance());

    EXPECT_EQ (actual, expected);

    // Outside REAL TIME mode the trigger key plays the stored chord, one member channel per note.
    if (mode != 3)
    {
        // (The chord may be voiced for a larger neighbour, so a note can sound twice.)
        std::set<int> notes, channels;
        size_t noteOns = 0;

        for (auto& line : actual)
            if (line.rfind ("0:10:9", 0) == 0)
            {
                const auto bytes = juce::StringArray::fromTokens (juce::String (line).fromLastOccurrenceOf (":", false, false), " ", "");
                notes.insert (bytes[1].getHexValue32());
                channels.insert (bytes[0].getHexValue32() & 0x0f);
                ++noteOns;
            }

        EXPECT_EQ (notes, (std::set<int> { 60, 64, 67 }));
        EXPECT_GE (noteOns, 3u);
        EXPECT_EQ (channels.size(), noteOns);
        EXPECT_EQ (channels.count (0), 0u); // never the master channel 1
    }

    plugin.releaseResources();
}

INSTANTIATE_TEST_SUITE_P (FormatsAndModes, ChordsFromState,
                          ::testing::Values (ModeCase { PluginKind::vst2, 1 }, ModeCase { PluginKind::vst2, 2 }, ModeCase { PluginKind::vst2, 3 },
                                             ModeCase { PluginKind::vst3, 1 }, ModeCase { PluginKind::vst3, 2 }, ModeCase { PluginKind::vst3, 3 }),
                          [] (const auto& info) {
                              return kindName (info.param.kind).toStdString() + "_Mode" + std::to_string (info.param.mode);
                          });
