#include "HostingTestHelpers.h"
#include "common/MidiLines.h"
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

//==============================================================================
// A VST2 instrument keeps the rate it was built with: a prepare at another
// rate builds it again on the message thread. Until that is done, the rebuild
// included, it takes the MIDI in and gives nothing out, neither sound nor the
// MIDI (which silence would pass on); a prepare at the rate it was built with
// keeps it as it is.
namespace
{
juce::MidiBuffer noteOn69()
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100), 0);
    return midi;
}

/** What one block gave out. */
struct BlockOut
{
    float peak = 0.0f;
    std::vector<std::string> midi;
};

BlockOut renderNoteOn (HostManagerRig& rig)
{
    juce::MidiBuffer out;
    const auto peak = peakOf (rig.render (noteOn69(), blockSize, &out));
    return { peak, describeMidi (out) };
}

/** Counts the instances that the forwarder installs. */
struct InstallCounter
{
    explicit InstallCounter (HostManagerRig& rig)
    {
        record.callback = [this] { ++installs; };
        rig.forwarder.instanceInstalled.add (record);
    }

    int installs = 0;
    Zel::Events::ScopedCallback record;
};
} // namespace

namespace
{
MPEPluginDescription fixtureVst2()
{
    return describePlugin (getFixtureFile (false), false);
}

/** Hosts the fixture with knob 3 (parameter 7) at 0.9 and slot 5 linked to
    parameter 3 instead of its own, so that a load of it sets both.
*/
void hostTheEditedFixture (HostManagerRig& rig)
{
    ASSERT_TRUE (rig.hostPlugin (fixtureVst2()));
    rig.instance()->getParameters()[7]->setValue (0.9f);
    ForwardingParameter::linkSlot (rig.slots, rig.instance()->getParameters()[3], 5);
}

/** A way to a hosted instrument, done on the rig's message thread. */
struct SwapCase
{
    const char* name;
    std::function<juce::ValueTree (HostManagerRig&)> setUp; ///< on a rig at 44.1 kHz; a saved sound, or none
    std::function<void (HostManagerRig&, const juce::ValueTree& saved)> swap;
    bool byAPostedJob;      ///< the message thread swaps when it gets to its queue
    float knob;             ///< parameter 7 of the instrument that plays afterwards
};

void PrintTo (const SwapCase& c, std::ostream* os)
{
    *os << c.name;
}

const SwapCase swapCases[] = {
    { "RebuildForANewRate",
      [] (HostManagerRig& rig) {
          hostTheEditedFixture (rig);
          return juce::ValueTree();
      },
      [] (HostManagerRig& rig, const juce::ValueTree&) { rig.manager->prepareToPlay (48000.0, blockSize); },
      true,
      0.9f },
    { "LoadOfASavedSound",
      [] (HostManagerRig& rig) {
          hostTheEditedFixture (rig);
          const auto saved = rig.save();
          rig.manager->setHostType (HostType::internalSynth, false);
          return saved;
      },
      [] (HostManagerRig& rig, const juce::ValueTree& saved) { rig.load (saved); },
      false,
      0.9f },
    { "ChoiceFromTheMenu",
      [] (HostManagerRig&) { return juce::ValueTree(); },
      [] (HostManagerRig& rig, const juce::ValueTree&) { ASSERT_TRUE (rig.hostPlugin (fixtureVst2())); },
      false,
      0.5f },
};
} // namespace

class SwapToAHostedInstrument : public ::testing::TestWithParam<SwapCase>
{
};

TEST_P (SwapToAHostedInstrument, BlocksMeanwhileTakeTheMidiInAndGiveNothingOut)
{
    const auto& c = GetParam();
    HostManagerRig rig (blockSize, 44100.0);
    const auto saved = c.setUp (rig);
    ASSERT_FALSE (HasFatalFailure());
    InstallCounter counter (rig);

    // Blocks rendered on another thread while the message thread is in the
    // middle of the swap: as an old instance goes, as the new one comes, as
    // the slots are linked to it, as the source is switched to it, and (a
    // load) before the instrument has been given its saved state and links.
    std::vector<BlockOut> meanwhile;
    const auto renderElsewhere = [&] {
        MessagePump::runElsewhereWhileBusy ([&] { meanwhile.push_back (renderNoteOn (rig)); });
    };

    Zel::Events::ScopedCallback removed, installed;
    removed.callback = renderElsewhere;
    installed.callback = renderElsewhere;
    rig.forwarder.instanceRemoved.add (removed);
    rig.forwarder.instanceInstalled.add (installed);
    rig.manager->setOnSourceChanged (renderElsewhere);

    for (auto* slot : rig.slots.slots)
        slot->onChange = renderElsewhere;

    c.swap (rig, saved);

    if (c.byAPostedJob)
    {
        // Also before the message thread gets to it.
        meanwhile.push_back (renderNoteOn (rig));
        ASSERT_TRUE (runUntil ([&] { return counter.installs == 1; })) << "hang: the instrument was never built";
    }

    rig.manager->setOnSourceChanged (nullptr);
    removed.callback = installed.callback = nullptr;

    for (auto* slot : rig.slots.slots)
        slot->onChange = [] {};

    ASSERT_EQ (counter.installs, 1);
    EXPECT_GE (meanwhile.size(), 3u);

    for (size_t i = 0; i < meanwhile.size(); ++i)
    {
        SCOPED_TRACE ("block " + std::to_string (i));
        EXPECT_EQ (meanwhile[i].peak, 0.0f);
        EXPECT_EQ (meanwhile[i].midi, std::vector<std::string> {});
    }

    // Then it plays, with its state (and, like the fixture, sends no MIDI of its own).
    EXPECT_EQ (rig.manager->getHostType(), HostType::hostedPlugin);
    EXPECT_NEAR (rig.instance()->getParameters()[7]->getValue(), c.knob, 1.0e-4);
    const auto after = renderNoteOn (rig);
    EXPECT_GT (after.peak, 0.01f);
    EXPECT_EQ (after.midi, std::vector<std::string> {});
}

INSTANTIATE_TEST_SUITE_P (Ways, SwapToAHostedInstrument, ::testing::ValuesIn (swapCases),
                          [] (const auto& info) { return std::string (info.param.name); });

class InstrumentInstalledAsTheHostPrepares : public ::testing::TestWithParam<PitchCase>
{
};

TEST_P (InstrumentInstalledAsTheHostPrepares, IsBuiltAgainAtTheNewRate)
{
    const auto file = GetParam().file();

    if (! file.exists())
        GTEST_SKIP() << file.getFullPathName() << " is not installed";

    HostManagerRig rig (blockSize, 48000.0);
    InstallCounter counter (rig);

    // The host prepares at 96 kHz on its own thread just after the message
    // thread has installed a new instrument, built at 48 kHz, and before it
    // plays it. Here the prepare comes at that very point: from the report of
    // the installation.
    auto preparedMeanwhile = false;
    Zel::Events::ScopedCallback prepareMeanwhile;
    prepareMeanwhile.callback = [&] {
        if (! std::exchange (preparedMeanwhile, true))
            rig.manager->prepareToPlay (96000.0, blockSize);
    };
    rig.forwarder.instanceInstalled.add (prepareMeanwhile);

    ASSERT_TRUE (rig.hostPlugin (describePlugin (file, false)));
    ASSERT_TRUE (preparedMeanwhile);

    // It waits to be built again at that rate, silent, MIDI included.
    const auto waiting = renderNoteOn (rig);
    EXPECT_EQ (waiting.peak, 0.0f);
    EXPECT_EQ (waiting.midi, std::vector<std::string> {});

    ASSERT_TRUE (runUntil ([&] { return counter.installs == 2; })) << "hang: the instrument was never built again";
    runPending();
    EXPECT_EQ (counter.installs, 2);

    const auto audio = holdNote69 (rig, 96000.0);
    const auto start = (int) (0.05 * 96000.0);
    EXPECT_NEAR (measureFrequency (audio.getReadPointer (0) + start, audio.getNumSamples() - start, 96000.0), 440.0, 2.2);
}

INSTANTIATE_TEST_SUITE_P (Instruments, InstrumentInstalledAsTheHostPrepares, ::testing::Values (pitchCases[0], pitchCases[1]),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
struct SameRateCase
{
    const char* name;
    bool vst3;
    double builtAt; ///< the rig's rate when the instrument is hosted
    double rate;    ///< the rate prepared (before the second prepare, which repeats it)
};

void PrintTo (const SameRateCase& c, std::ostream* os)
{
    *os << c.name;
}

const SameRateCase sameRateCases[] = {
    { "VST2BuiltAtTheRate", false, 48000.0, 48000.0 },
    { "VST2RebuiltAtANewRate", false, 44100.0, 48000.0 },
    { "VST3", true, 44100.0, 48000.0 },
};
} // namespace

class SecondPrepare : public ::testing::TestWithParam<SameRateCase>
{
};

TEST_P (SecondPrepare, AtTheSameRateKeepsTheInstrumentSounding)
{
    const auto& c = GetParam();
    HostManagerRig rig (blockSize, c.builtAt);
    ASSERT_TRUE (rig.hostPlugin (describePlugin (getFixtureFile (c.vst3), c.vst3)));

    // The host's first prepare at its rate (for a VST2 built at another, the
    // rebuild it brings).
    {
        InstallCounter counter (rig);
        const auto rebuilds = ! c.vst3 && c.builtAt != c.rate;
        rig.manager->prepareToPlay (c.rate, blockSize);
        ASSERT_TRUE (runUntil ([&] { return counter.installs == (rebuilds ? 1 : 0); }));
        runPending();
        ASSERT_EQ (counter.installs, rebuilds ? 1 : 0);
    }

    auto* instance = rig.instance();
    ASSERT_NE (instance, nullptr);
    InstallCounter counter (rig);

    // The host prepares again at the same rate: the very same instance plays
    // the next block.
    rig.manager->prepareToPlay (c.rate, blockSize);
    const auto first = renderNoteOn (rig);
    EXPECT_GT (first.peak, 0.01f);
    EXPECT_EQ (first.midi, std::vector<std::string> {});

    runPending();
    EXPECT_EQ (counter.installs, 0);
    EXPECT_EQ (rig.instance(), instance);
    EXPECT_EQ (rig.manager->getHostType(), HostType::hostedPlugin);
}

INSTANTIATE_TEST_SUITE_P (Instruments, SecondPrepare, ::testing::ValuesIn (sameRateCases),
                          [] (const auto& info) { return std::string (info.param.name); });
