#include "HostingTestHelpers.h"
#include "common/PitchMeter.h"

#include <gtest/gtest.h>

// A hosted instrument plays at the rate it was prepared with, whatever rate it
// asked its host for while it was being built, and one with a single output is
// heard in both channels.
namespace
{
constexpr int blockSize = 512;

struct PitchCase
{
    const char* name;
    std::function<juce::File()> file;
    bool vst3;
};

void PrintTo (const PitchCase& c, std::ostream* os)
{
    *os << c.name;
}

const PitchCase pitchCases[] = {
    { "Nekobi", [] { return juce::File ("/usr/lib/vst/Nekobi-vst.so"); }, false },
    { "FixtureVST2", [] { return getFixtureFile (false); }, false },
    { "FixtureVST3", [] { return getFixtureFile (true); }, true },
};

/** Note 69 held for about half a second, rendered block by block. */
juce::AudioBuffer<float> holdNote69 (HostManagerRig& rig, double sampleRate)
{
    const auto numBlocks = (int) (0.5 * sampleRate) / blockSize;
    juce::AudioBuffer<float> all (2, numBlocks * blockSize);

    for (int b = 0; b < numBlocks; ++b)
    {
        juce::MidiBuffer midi;

        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100), 0);

        const auto block = rig.render (midi, blockSize);

        for (int ch = 0; ch < 2; ++ch)
            all.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
    }

    return all;
}
} // namespace

class HostedInstrumentPitch : public ::testing::TestWithParam<PitchCase>
{
};

TEST_P (HostedInstrumentPitch, Note69SoundsAt440HzAtEveryRate)
{
    const auto file = GetParam().file();

    if (! file.exists())
        GTEST_SKIP() << file.getFullPathName() << " is not installed";

    const auto description = describePlugin (file, GetParam().vst3);
    ASSERT_TRUE (description.name.isNotEmpty());

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        HostManagerRig rig (blockSize, rate);
        ASSERT_TRUE (rig.hostPlugin (description));

        const auto audio = holdNote69 (rig, rate);

        // Skip the attack; measure on the steady part.
        const auto start = (int) (0.05 * rate);
        const auto frequency = measureFrequency (audio.getReadPointer (0) + start, audio.getNumSamples() - start, rate);
        EXPECT_NEAR (frequency, 440.0, 440.0 * 0.005);
    }
}

INSTANTIATE_TEST_SUITE_P (Instruments, HostedInstrumentPitch, ::testing::ValuesIn (pitchCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (HostedInstrumentSound, MonoInstrumentsSoundEquallyLeftAndRight)
{
    for (const auto* path : { "/usr/lib/vst/Nekobi-vst.so", "/usr/lib/vst/Kars-vst.so" })
    {
        SCOPED_TRACE (path);
        const juce::File file (path);

        if (! file.exists())
            continue;

        const auto description = describePlugin (file, false);
        ASSERT_EQ (description.numOutputChannels, 1);

        HostManagerRig rig (blockSize, 48000.0);
        ASSERT_TRUE (rig.hostPlugin (description));
        const auto audio = holdNote69 (rig, 48000.0);

        EXPECT_GT (audio.getMagnitude (0, 0, audio.getNumSamples()), 0.01f);

        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_EQ (audio.getSample (0, i), audio.getSample (1, i)) << "sample " << i;
    }
}

TEST (HostedInstrumentSound, VST2InstrumentBuiltBeforeTheHostsRateIsBuiltAgainAtIt)
{
    const juce::File nekobi ("/usr/lib/vst/Nekobi-vst.so");

    if (! nekobi.exists())
        GTEST_SKIP() << "Nekobi is not installed";

    // A project loads (and builds the instrument) before the host prepares at 96 kHz.
    HostManagerRig rig (blockSize, 44100.0);
    ASSERT_TRUE (rig.hostPlugin (describePlugin (nekobi, false)));
    auto* firstInstance = rig.instance();
    firstInstance->getParameters()[3]->setValue (0.25f);
    ForwardingParameter::linkSlot (rig.slots, firstInstance->getParameters()[3], 5);
    runPending();
    const auto togglesBefore = rig.dummyToggles();

    int installs = 0;
    Zel::Events::ScopedCallback counter;
    counter.callback = [&] { ++installs; };
    rig.forwarder.instanceInstalled.add (counter);

    rig.manager->prepareToPlay (96000.0, blockSize);

    // Until it is built again it stays silent rather than play out of tune.
    juce::MidiBuffer noteOn;
    noteOn.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100), 0);
    EXPECT_EQ (peakOf (rig.render (noteOn)), 0.0f);
    juce::MidiBuffer noteOff;
    noteOff.addEvent (juce::MidiMessage::noteOff (2, 69), 0);
    rig.render (noteOff);

    ASSERT_TRUE (runUntil ([&] { return installs == 1 && rig.instance() != nullptr; }))
        << "hang: the instrument was never built again";

    EXPECT_EQ (rig.manager->getHostType(), HostType::hostedPlugin);
    EXPECT_EQ (rig.linkOf (5), 3);
    EXPECT_NEAR (rig.instance()->getParameters()[3]->getValue(), 0.25f, 0.01f);
    runPending();
    EXPECT_EQ (rig.dummyToggles(), togglesBefore) << "building it again is no change of the project";

    const auto audio = holdNote69 (rig, 96000.0);
    const auto start = (int) (0.05 * 96000.0);
    EXPECT_NEAR (measureFrequency (audio.getReadPointer (0) + start, audio.getNumSamples() - start, 96000.0), 440.0, 2.2);
}
