#include "HostedState.h"
#include "OwnStateAccess.h"
#include "PluginLoader.h"
#include "RawVst2Host.h"
#include "common/FixtureInstrument.h"
#include "common/PitchMeter.h"
#include "common/QtractorProjectText.h"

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

void PrintTo (const Instrument& instrument, std::ostream* os)
{
    *os << instrument.name;
}

struct SoundCase
{
    PluginKind kind;
    Instrument instrument;
};

void PrintTo (const SoundCase& c, std::ostream* os)
{
    *os << kindName (c.kind) << " hosting " << c.instrument.name;
}

/** A note held for a while (half a second unless given), every channel of
    the plug-in's output; then released.
*/
juce::AudioBuffer<float> holdTrigger (juce::AudioPluginInstance& plugin, double sampleRate, int note = triggerNote,
                                      double seconds = 0.5)
{
    const auto numBlocks = (int) (seconds * sampleRate) / blockSize;
    juce::AudioBuffer<float> all (2, numBlocks * blockSize);

    for (int b = 0; b < numBlocks; ++b)
    {
        juce::MidiBuffer in;

        if (b == 0)
            in.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        juce::AudioBuffer<float> block;
        runBlock (plugin, in, blockSize, &block);

        for (int ch = 0; ch < 2; ++ch)
            all.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
    }

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, note), 0);
    runBlock (plugin, off, blockSize);
    return all;
}

/** The level of the first channel in dBFS, one value per tenth of a second. */
std::vector<float> levelsPerTenth (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    std::vector<float> levels;
    const auto step = (int) (0.1 * sampleRate);

    for (int start = 0; start + step <= audio.getNumSamples(); start += step)
        levels.push_back (juce::Decibels::gainToDecibels (audio.getRMSLevel (0, start, step)));

    return levels;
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

        auto project = openProjectHosting (GetParam().kind, description, {}, rate, blockSize, { 69 });
        ASSERT_NE (project.loaded.instance, nullptr) << project.error;
        auto& plugin = *project.loaded.instance;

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

// A held note keeps the course of level it has in a host of the instrument's
// own, at every rate: whatever the instrument does with its rate (Nekobi's
// level falls over a held note at 96 kHz, not at 48 kHz) comes from it, not
// from being hosted here, rebuilt at the host's rate with its state.
TEST_P (BuiltPluginHostedSound, AHeldNoteHasTheLevelItHasInAHostOfItsOwn)
{
    const auto& instrument = GetParam().instrument;
    const auto file = instrument.file();

    if (! file.exists())
        GTEST_SKIP() << file.getFullPathName() << " is not installed";

    for (const auto rate : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        ScopedTemporaryHome home;

        auto own = loadPluginFile (file, instrument.vst3, rate, blockSize);
        ASSERT_NE (own.instance, nullptr) << own.error;
        own.instance->prepareToPlay (rate, blockSize);
        const auto alone = levelsPerTenth (holdTrigger (*own.instance, rate, 69, 1.0), rate);
        own.instance->releaseResources();
        ASSERT_GT (alone.front(), -60.0f) << "the instrument alone is silent";

        // The project is opened at another rate first: the instrument is
        // built again, with its state, when the host's rate arrives.
        auto project = openProjectHosting (GetParam().kind, describePlugin (file, instrument.vst3), {}, 44100.0, blockSize, { 69 });
        ASSERT_NE (project.loaded.instance, nullptr) << project.error;
        auto& plugin = *project.loaded.instance;
        plugin.prepareToPlay (rate, blockSize);
        ASSERT_TRUE (waitUntilTheHostedInstrumentPlays (plugin, triggerNote, blockSize)) << "hang: the hosted instrument never played";

        // The first note has died away before the measured one starts.
        for (int i = 0; i < (int) rate / blockSize; ++i)
            runBlock (plugin, {}, blockSize);

        const auto hosted = levelsPerTenth (holdTrigger (plugin, rate, triggerNote, 1.0), rate);
        ASSERT_EQ (hosted.size(), alone.size());

        for (size_t i = 0; i < alone.size(); ++i)
            EXPECT_NEAR (hosted[i], alone[i], 0.25f) << "tenth " << i;

        plugin.releaseResources();
    }
}

// Qtractor (a VST2 host) reopens a project in an order of its own: it opens the
// plug-in, tells it the rate and block size, hands it the saved chunk, sets
// every parameter again from the values in its project file (text of six
// significant digits, so most come back a little off) and only then switches
// it on. The hosted instrument sounds as it did when the project was saved:
// Nekobi, for one, sounds otherwise once any of its parameters is set, even
// to the value it holds.
class BuiltPluginReopenedInQtractor : public ::testing::TestWithParam<Instrument>
{
};

namespace
{
constexpr int firstForwardingSlot = 14; // after the plug-in's own parameters

/** The VST2 effect behind JUCE's host instance; null for other formats. */
RawVst2::Effect* rawEffect (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVSTClient (const VSTClient& client) override { effect = reinterpret_cast<RawVst2::Effect*> (client.getAEffectPtr()); }
        RawVst2::Effect* effect = nullptr;
    } visitor;

    plugin.getExtensions (visitor);
    return visitor.effect;
}

juce::String rawParameterName (RawVst2::Effect& effect, int index)
{
    char name[256] = {};
    RawVst2::Library::call (&effect, RawVst2::getParamName, index, 0, name);
    return name;
}

/** Plays a held trigger for a second, once an earlier note has died away. */
std::vector<float> heldTriggerLevels (juce::AudioPluginInstance& plugin, double rate)
{
    for (int i = 0; i < (int) rate / blockSize; ++i)
        runBlock (plugin, {}, blockSize);

    return levelsPerTenth (holdTrigger (plugin, rate, triggerNote, 1.0), rate);
}
} // namespace

TEST_P (BuiltPluginReopenedInQtractor, TheHostedInstrumentSoundsAsItDidWhenSaved)
{
    const auto& instrument = GetParam();
    const auto file = instrument.file();

    if (! file.exists())
        GTEST_SKIP() << file.getFullPathName() << " is not installed";

    for (const auto rate : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        ScopedTemporaryHome home;

        // The project as it plays when it is saved: the chunk and the values.
        auto project = openProjectHosting (PluginKind::vst2, describePlugin (file, instrument.vst3), {}, rate, blockSize, { 69 });
        ASSERT_NE (project.loaded.instance, nullptr) << project.error;
        auto& saved = *project.loaded.instance;
        saved.prepareToPlay (rate, blockSize);
        ASSERT_TRUE (waitUntilTheHostedInstrumentPlays (saved, triggerNote, blockSize)) << "hang: the hosted instrument never played";
        const auto before = heldTriggerLevels (saved, rate);
        ASSERT_GT (before.front(), -60.0f) << "silent before the save";

        const auto chunk = getOwnState (PluginKind::vst2, saved);
        auto* savedEffect = rawEffect (saved);
        ASSERT_NE (savedEffect, nullptr);
        std::vector<float> values;

        for (int i = 0; i < savedEffect->numParams; ++i)
            values.push_back (throughQtractorProjectText (savedEffect->getParameter (savedEffect, i)));

        saved.releaseResources();
        project.loaded.instance.reset();

        // Reopened: rate and block size, chunk, every value, then switched on.
        auto reopened = loadPlugin (PluginKind::vst2, rate, blockSize);
        ASSERT_NE (reopened.instance, nullptr) << reopened.error;
        auto& plugin = *reopened.instance;
        auto* effectPointer = rawEffect (plugin);
        ASSERT_NE (effectPointer, nullptr);
        auto& effect = *effectPointer;
        const auto unlinkedName = rawParameterName (effect, firstForwardingSlot);
        setOwnState (PluginKind::vst2, plugin, chunk);

        // Qtractor sets the values as soon as the chunk call returns, when the
        // project's instrument is normally linked already; a busy machine's
        // message thread may link it later, so the test waits for that.
        ASSERT_TRUE (waitUntil ([&] { return rawParameterName (effect, firstForwardingSlot) != unlinkedName; }))
            << "hang: the project's instrument was never linked";
        ASSERT_EQ ((int) values.size(), effect.numParams);

        for (int i = 0; i < effect.numParams; ++i)
            effect.setParameter (&effect, i, values[(size_t) i]);

        plugin.prepareToPlay (rate, blockSize);
        ASSERT_TRUE (waitUntilTheHostedInstrumentPlays (plugin, triggerNote, blockSize)) << "hang: the hosted instrument never played";
        const auto after = heldTriggerLevels (plugin, rate);
        ASSERT_EQ (after.size(), before.size());

        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR (after[i], before[i], 0.25f) << "tenth " << i;

        plugin.releaseResources();
    }
}

INSTANTIATE_TEST_SUITE_P (Instruments, BuiltPluginReopenedInQtractor, ::testing::ValuesIn (instruments),
                          [] (const auto& info) { return std::string (info.param.name); });
