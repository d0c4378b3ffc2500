/*
 * Loads the built plug-in once per format and checks what a host sees: its description, its bus
 * layout, its leading parameters and the MIDI it sends out block by block. Each test gets a fresh
 * instance from loadPlugin and stops at once, printing loaded.error, when the instance is null.
 * The tests that process audio call prepareToPlay before any runBlock and call releaseResources at
 * the end. The suite runs once for VST2 and once for VST3.
 */
#include "PluginLoader.h"

#include <gtest/gtest.h>

class BuiltPlugin : public ::testing::TestWithParam<PluginKind>
{
};

TEST_P (BuiltPlugin, AnnouncesItsIdentity)
{
    auto loaded = loadPlugin (GetParam());
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;

    const auto& d = loaded.description;
    EXPECT_EQ (d.name, "Veltro Chords");
    EXPECT_EQ (d.manufacturerName, "Tessaro");
    // JUCE shows a VST2 version code as four fields ("1.4.0.0").
    EXPECT_TRUE (d.version.startsWith ("1.4.0")) << d.version;
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);

    // Only the VST2 description carries the four-character id, packed big-endian so 'V' lands in
    // the top byte; the two formats also report the category differently.
    if (GetParam() == PluginKind::vst2)
    {
        EXPECT_EQ (d.uniqueId, (int) juce::ByteOrder::bigEndianInt ("Vtro"));
        EXPECT_EQ (d.category, "Synth");
    }
    else
    {
        EXPECT_EQ (d.category, "Instrument|Synth");
    }

    auto& p = *loaded.instance;
    EXPECT_EQ (p.getName(), "Veltro Chords");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);

    // One stereo output bus in both formats: a VST2 host reads that from the
    // output pins' flags, and without them it sees two mono buses.
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
}

TEST_P (BuiltPlugin, RunsBlocksWithMidi)
{
    auto loaded = loadPlugin (GetParam(), 48000.0, 256);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& p = *loaded.instance;

    // prepareToPlay has to come before runBlock; the 256-sample block size is also the upper bound
    // for every block run below.
    p.prepareToPlay (48000.0, 256);

    juce::MidiBuffer in;
    // This is a controller event on channel 3, controller number 20, value 64, at sample 10. The
    // loop below matches it by channel and number only, not by its position.
    in.addEvent (juce::MidiMessage::controllerEvent (3, 20, 64), 10);

    juce::AudioBuffer<float> audio;
    auto out = runBlock (p, in, 256, &audio);

    // A plain controller passes through, and the plug-in makes no sound of its own yet.
    bool sawController = false;

    for (const auto m : out)
    {
        const auto msg = m.getMessage();

        if (msg.isController() && msg.getChannel() == 3 && msg.getControllerNumber() == 20)
            sawController = true;
    }

    EXPECT_TRUE (sawController);
    // getMagnitude takes the peak of channel 0 over all 256 samples, so it is exactly zero only
    // when the block is fully silent.
    EXPECT_EQ (audio.getMagnitude (0, 256), 0.0f);

    // Blocks shorter than the prepared size are fine too.
    for (int i = 0; i < 5; ++i)
        runBlock (p, {}, 64 + i);

    p.releaseResources();
}

TEST_P (BuiltPlugin, PublishesItsFourteenParametersFirst)
{
    auto loaded = loadPlugin (GetParam());
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;

    struct Expected
    {
        juce::String name, text;
    };
    std::vector<Expected> expected { { "MPE Bend Range", "48" },
                                     { "Mode", "Fixed" },
                                     { "Dummy Bypass", "Active" },
                                     { "Save State Change", "Off" },
                                     { "Pitch Bend", "0" } };

    // The expected list is 5 fixed names, then Chord Trigger 1 to 8, then the velocity: 5 + 8 + 1
    // = 14 entries, in host order.
    for (int i = 1; i <= 8; ++i)
        expected.push_back ({ "Chord Trigger " + juce::String (i), "Off" });

    expected.push_back ({ "Chord Trigger Velocity", "100" });

    const auto& parameters = loaded.instance->getParameters();
    // This allows parameters beyond the fourteen, but only the leading fourteen are checked, index
    // by index.
    ASSERT_GE (parameters.size(), (int) expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto* parameter = parameters[(int) i];
        EXPECT_EQ (parameter->getName (100), expected[i].name) << "parameter " << i;
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected[i].text) << expected[i].name;
    }
}

TEST_P (BuiltPlugin, AnnouncesTheBendRangeInItsFirstBlockOnly)
{
    auto loaded = loadPlugin (GetParam(), 48000.0, 256);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& p = *loaded.instance;
    p.prepareToPlay (48000.0, 256);

    const auto controllersOnChannelOne = [] (const juce::MidiBuffer& out) {
        std::vector<std::pair<int, int>> found;

        for (const auto m : out)
        {
            const auto msg = m.getMessage();

            // Only controllers on channel 1 at sample 0 count, so other output does not disturb
            // the comparison.
            if (msg.isController() && msg.getChannel() == 1 && m.samplePosition == 0)
                found.push_back ({ msg.getControllerNumber(), msg.getControllerValue() });
        }

        return found;
    };

    // Registered parameter 0 (pitch-bend sensitivity), 48 semitones with the default choice.
    const std::vector<std::pair<int, int>> rpn { { 100, 0 }, { 101, 0 }, { 6, 48 }, { 38, 0 } };
    // The first block must send CC100/101 = 0 to select the parameter and CC6/38 = 48/0 as its
    // value. The second block on the same instance must send none, so state persists between
    // runBlock calls.
    EXPECT_EQ (controllersOnChannelOne (runBlock (p, {}, 256)), rpn);
    EXPECT_TRUE (controllersOnChannelOne (runBlock (p, {}, 256)).empty());

    p.releaseResources();
}

// The name generator adds the format's kindName to each test name.
INSTANTIATE_TEST_SUITE_P (Formats, BuiltPlugin,
                          ::testing::Values (PluginKind::vst2, PluginKind::vst3),
                          [] (const auto& info) { return kindName (info.param).toStdString(); });
