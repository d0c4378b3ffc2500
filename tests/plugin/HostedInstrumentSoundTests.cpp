#include "HostedState.h"
#include "OwnStateAccess.h"
#include "PluginLoader.h"
#include "common/FixtureInstrument.h"
#include "common/PitchMeter.h"

#include <gtest/gtest.h>

// The built plug-ins restore a project whose sound is a hosted instrument and
// whose trigger 36 plays note 69 alone: at every host rate it sounds at 440 Hz,
// and an instrument with one output is heard equally in both channels.
namespace
{
constexpr int blockSize = 512;
constexpr int triggerNote = 36;

struct Instrument
{
    const char* name;
    std::function<juce::File()> file;
    bool vst3;
    bool mono;
};

const Instrument instruments[] = {
    { "Nekobi", [] { return juce::File ("/usr/lib/vst/Nekobi-vst.so"); }, false, true },
    { "FixtureVST2", [] { return getFixtureFile (false); }, false, false },
    { "FixtureVST3", [] { return getFixtureFile (true); }, true, false },
};

struct SoundCase
{
    PluginKind kind;
    Instrument instrument;
};

void PrintTo (const SoundCase& c, std::ostream* os)
{
    *os << kindName (c.kind) << " hosting " << c.instrument.name;
}

/** The trigger held for half a second, every channel of the plug-in's output. */
juce::AudioBuffer<float> holdTrigger (juce::AudioPluginInstance& plugin, double sampleRate)
{
    const auto numBlocks = (int) (0.5 * sampleRate) / blockSize;
    juce::AudioBuffer<float> all (2, numBlocks * blockSize);

    for (int b = 0; b < numBlocks; ++b)
    {
        juce::MidiBuffer in;

        if (b == 0)
            in.addEvent (juce::MidiMessage::noteOn (1, triggerNote, (juce::uint8) 100), 0);

        juce::AudioBuffer<float> block;
        runBlock (plugin, in, blockSize, &block);

        for (int ch = 0; ch < 2; ++ch)
            all.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
    }

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, triggerNote), 0);
    runBlock (plugin, off, blockSize);
    return all;
}

std::vector<SoundCase> allCases()
{
    std::vector<SoundCase> cases;

    for (const auto kind : { PluginKind::vst2, PluginKind::vst3 })
        for (const auto& instrument : instruments)
            cases.push_back ({ kind, instrument });

    return cases;
}
} // namespace

class BuiltPluginHostedSound : public ::testing::TestWithParam<SoundCase>
{
};

TEST_P (BuiltPluginHostedSound, Note69SoundsAt440HzAtEveryRateInBothChannels)
{
    const auto& instrument = GetParam().instrument;
    const auto file = instrument.file();

    if (! file.exists())
        GTEST_SKIP() << file.getFullPathName() << " is not installed";

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        ScopedTemporaryHome home;
        const auto description = describePlugin (file, instrument.vst3);
        ASSERT_TRUE (description.name.isNotEmpty());
        ASSERT_EQ (description.numOutputChannels == 1, instrument.mono);

        const auto block = buildHostedState (description, { 69 });
        ASSERT_GT (block.getSize(), 0u);

        const auto kind = GetParam().kind;
        auto loaded = loadPlugin (kind, rate, blockSize);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        auto& plugin = *loaded.instance;
        ASSERT_NE (waitForOwnState (kind, plugin), nullptr);
        ASSERT_NE (setOwnStateAndWait (kind, plugin, block), nullptr);

        plugin.prepareToPlay (rate, blockSize);
        ASSERT_TRUE (waitUntilTheHostedInstrumentPlays (plugin, triggerNote, blockSize)) << "hang: the hosted instrument never played";

        const auto audio = holdTrigger (plugin, rate);
        const auto start = (int) (0.05 * rate);
        const auto length = audio.getNumSamples() - start;
        EXPECT_NEAR (measureFrequency (audio.getReadPointer (0) + start, length, rate), 440.0, 440.0 * 0.005);
        EXPECT_NEAR (measureFrequency (audio.getReadPointer (1) + start, length, rate), 440.0, 440.0 * 0.005);

        if (instrument.mono)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                ASSERT_EQ (audio.getSample (0, i), audio.getSample (1, i)) << "sample " << i;

        plugin.releaseResources();
    }
}

INSTANTIATE_TEST_SUITE_P (Instruments, BuiltPluginHostedSound, ::testing::ValuesIn (allCases()),
                          [] (const auto& info) {
                              return (kindName (info.param.kind) + "_" + info.param.instrument.name).toStdString();
                          });
