#include "HostingTestHelpers.h"

#include <gtest/gtest.h>

// Playing into a hosted instrument is no change of the project: the controller
// and pitch-bend echoes that JUCE's hosting reports never toggle "dummy" and
// are never learned, while edits made in the instrument still are.
namespace
{
constexpr int blockSize = 512;
constexpr int bendSpacing = 16;                    // samples between two bends on a channel
constexpr int glideBlocks = 3 * 48000 / blockSize; // about three seconds
constexpr int armedSlot = 31;                      // holds parameter 36 after the swap

/** One block of a chord on member channels 2 to 4 gliding: every channel bends
    every 16 samples, and the mod wheel on channel 1 moves once per block.
*/
juce::MidiBuffer glideBlock (int block)
{
    juce::MidiBuffer midi;

    if (block == 0)
        midi.addEvents (chordNoteOns(), 0, -1, 0);

    for (int sample = 0; sample < blockSize; sample += bendSpacing)
    {
        const auto phase = (double) (block * blockSize + sample) / 12000.0;
        const auto bend = juce::jlimit (0, 16383, 8192 + (int) (8000.0 * std::sin (phase)));

        for (int channel = 2; channel <= 4; ++channel)
            midi.addEvent (juce::MidiMessage::pitchWheel (channel, bend), sample);
    }

    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, block % 128), blockSize / 2);
    return midi;
}

juce::MidiBuffer controller (int number, int value)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), 0);
    return midi;
}

/** Lets late reports arrive: runs the message thread until a timer started
    now has fired a few times. Whatever was posted before it, and every report
    that the change report's collecting timer (as short, and started earlier)
    picks up, has been delivered by then, however slowly the machine runs.
*/
void settle()
{
    struct Marker : public juce::Timer
    {
        void timerCallback() override { ++fired; }
        int fired = 0;
    } marker;

    marker.startTimer (10);
    EXPECT_TRUE (runUntil ([&] { return marker.fired >= 3; })) << "the message thread's timers hung";
}

struct Instrument
{
    const char* name;
    std::function<juce::File()> file;
    bool vst3;
    bool isFixture; // can change its own parameters on request
};

void PrintTo (const Instrument& instrument, std::ostream* os)
{
    *os << instrument.name;
}

const Instrument instruments[] = {
    { "FixtureVST3", [] { return getFixtureFile (true); }, true, true },
    { "FixtureVST2", [] { return getFixtureFile (false); }, false, true },
    { "Amsynth", [] { return juce::File ("/usr/lib/vst/amsynth_vst.so"); }, false, false },
};
} // namespace

class PlayingIntoInstrument : public ::testing::TestWithParam<Instrument>
{
};

TEST_P (PlayingIntoInstrument, AGlideIsNeitherAChangeNorLearnedWhileEditsInTheInstrumentAre)
{
    const auto& instrument = GetParam();
    const auto file = instrument.file();
    ASSERT_TRUE (file.exists()) << file.getFullPathName();

    HostManagerRig rig (blockSize);
    ASSERT_TRUE (rig.hostPlugin (describePlugin (file, instrument.vst3))) << rig.alerts.joinIntoString ("\n");
    settle();

    const auto linkedBefore = rig.linkOf (armedSlot);
    const auto dummyBefore = rig.dummy();
    const auto togglesBefore = rig.dummyToggles();
    rig.slots.learnSlot = armedSlot;

    float peak = 0.0f;

    for (int block = 0; block < glideBlocks; ++block)
    {
        peak = juce::jmax (peak, peakOf (rig.render (glideBlock (block), blockSize)));

        if (block % 16 == 0)
            runPending();
    }

    settle();

    EXPECT_GT (peak, 0.001f); // the chord did sound
    EXPECT_EQ (rig.dummy(), dummyBefore);
    EXPECT_EQ (rig.dummyToggles(), togglesBefore);
    EXPECT_EQ (rig.slots.learnSlot.load(), armedSlot);
    EXPECT_EQ (rig.linkOf (armedSlot), linkedBefore);
    rig.slots.learnSlot = -1;

    if (! instrument.isFixture)
        return;

    // An edit in the instrument (parameter 3, which it does not mark automatable,
    // changed later from its own message thread): one toggle.
    rig.render (controller (106, 3));
    EXPECT_TRUE (runUntil ([&] { return rig.dummyToggles() > togglesBefore; }));
    settle();
    EXPECT_EQ (rig.dummyToggles(), togglesBefore + 1);
    EXPECT_NE (rig.dummy(), dummyBefore);

    // With a learn armed, the same edit links that parameter.
    rig.slots.learnSlot = armedSlot;
    rig.render (controller (106, 3));
    EXPECT_TRUE (runUntil ([&] { return rig.linkOf (armedSlot) == 3; }));
    EXPECT_EQ (rig.slots.learnSlot.load(), -1);
}

INSTANTIATE_TEST_SUITE_P (Instruments, PlayingIntoInstrument, ::testing::ValuesIn (instruments),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (PlayingIntoInstrument, TheFixtureVST3HasJucesMidiMappingParameters)
{
    HostManagerRig rig;
    ASSERT_TRUE (rig.hostPlugin (describePlugin (getFixtureFile (true), true)));

    juce::StringArray mappingNames;

    for (auto* parameter : rig.instance()->getParameters())
        if (MidiInputParameters::isMidiMappingName (parameter->getName (64)))
            mappingNames.add (parameter->getName (64));

    // 128 controllers, channel pressure and pitch bend on each of 16 channels.
    EXPECT_EQ (mappingNames.size(), 16 * 130);
    EXPECT_TRUE (mappingNames.contains ("MIDI CC 1|129"));
}

TEST (PlayingIntoInstrument, ANonAutomatableParameterThatMovesWithTheMidiIsNeitherReportedNorLearned)
{
    // The VST2 fixture changes parameter 2 (not automatable) on its audio
    // thread while it takes in CC 102, as an instrument mapping a controller would.
    HostManagerRig rig;
    ASSERT_TRUE (rig.hostPlugin (describePlugin (getFixtureFile (false), false)));
    settle();

    const auto togglesBefore = rig.dummyToggles();
    rig.slots.learnSlot = armedSlot;
    rig.render (controller (102, 2));
    settle();

    EXPECT_NEAR (rig.instance()->getParameters()[2]->getValue(), 0.25f, 1.0e-3); // it did move
    EXPECT_EQ (rig.dummyToggles(), togglesBefore);
    EXPECT_EQ (rig.slots.learnSlot.load(), armedSlot);
    EXPECT_EQ (rig.linkOf (armedSlot), 36);
}
