// The MIDI-effect edition's processor: the shared sources compiled as the
// edition (VELTRO_MFX_EDITION), without a sound source.

#include "common/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
constexpr int blockSize = ProcessorHarness::blockSize;

// The four lines follow the MIDI registered-parameter sequence: controllers 101 and 100 at 0
// select pitch-bend sensitivity, controller 6 carries the semitones and controller 38 carries the
// cents.
std::vector<std::string> announcement (int semitones)
{
    return { "0 cc 1 100 0", "0 cc 1 101 0", "0 cc 1 6 " + std::to_string (semitones), "0 cc 1 38 0" };
}

/** The output lines that belong to the bend-range announcement. */
std::vector<std::string> announcementIn (const std::vector<std::string>& lines)
{
    std::vector<std::string> found;

    // A line matches when it starts with an announcement line minus its last value. The 48 only
    // supplies these prefixes, so a data-entry line with any semitone count is found.
    for (auto& l : lines)
        for (auto& a : announcement (48))
            if (l.rfind (a.substr (0, a.rfind (' ')), 0) == 0)
                found.push_back (l);

    return found;
}
} // namespace

TEST (MidiEffectProcessor, AnswersAsTheEditionWithOnlyItsOwnFourteenParameters)
{
    VeltroChordsProcessor processor;

    EXPECT_EQ (processor.getName(), "Veltro Chords MFX");
    // The edition is not reported as a MIDI effect; it takes and gives MIDI and has two output
    // channels and no inputs.
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);

    const juce::StringArray ids { "MPEBendRange", "Mode", "byps", "dummy", "pbParam",
                                  "chordTrigger1", "chordTrigger2", "chordTrigger3", "chordTrigger4",
                                  "chordTrigger5", "chordTrigger6", "chordTrigger7", "chordTrigger8",
                                  "chordTriggerVelocity" };
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), ids.size());

    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i])->paramID, ids[i]);

    // Index 2 is "byps" in the list above.
    EXPECT_EQ (processor.getBypassParameter(), parameters[2]);

    // Chord presets keep the product's stamp: both editions share them.
    EXPECT_EQ (processor.state.chordPreset.state.getInfo().product, "Veltro Chords");
}

TEST (MidiEffectProcessor, HeldTriggerGivesTheChordOnMemberChannelsAndSilence)
{
    ProcessorHarness h;
    h.setChord (0, { 60, 64, 67 });

    juce::MidiBuffer midi;
    midi.addEvent (ProcessorHarness::on (36), 0);

    // Whatever the host leaves in its buffer, the edition's output is silent.
    juce::AudioBuffer<float> audio (2, blockSize);

    // Filling the buffer with 0.5 makes the zero magnitude below prove that processBlock cleared
    // it.
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (audio.getWritePointer (c), 0.5f, blockSize);

    h.processor.processBlock (audio, midi);
    const auto lines = describeMidi (midi);

    EXPECT_EQ (announcementIn (lines), announcement (48));

    const auto notes = ProcessorHarness::only (lines, "on");
    ASSERT_EQ (notes.size(), 3u);

    std::set<int> channels;

    for (const auto m : midi)
        if (m.getMessage().isNoteOn())
            channels.insert (m.getMessage().getChannel());

    EXPECT_EQ (channels.size(), 3u);
    // Three distinct channels, all from 2 upward, so channel 1, where the announcement goes,
    // carries no voice.
    EXPECT_GE (*channels.begin(), 2);
    EXPECT_EQ (audio.getMagnitude (0, blockSize), 0.0f);

    // The wheel bends the voices on their own channels.
    const auto bent = h.run ({ { 0, ProcessorHarness::wheel (12000) } });
    EXPECT_FALSE (ProcessorHarness::only (bent, "pb").empty());
}

TEST (MidiEffectProcessor, EveryPrepareAnnouncesTheBendRangeAgain)
{
    ProcessorHarness h;

    EXPECT_EQ (announcementIn (h.run()), announcement (48));
    // The second block has no announcement: it is sent once per prepare.
    EXPECT_TRUE (announcementIn (h.run()).empty());

    // An instrument downstream may have restarted with the host: it learns the range again.
    h.processor.prepareToPlay (44100.0, blockSize);
    EXPECT_EQ (announcementIn (h.run()), announcement (48));
    EXPECT_TRUE (announcementIn (h.run()).empty());

    h.setBendRangeIndex (1);
    // Index 1 is 12 semitones. The announcement is the block's only controller output, and it is
    // sent without a new prepare.
    EXPECT_EQ (ProcessorHarness::only (h.run(), "cc"), announcement (12));
}

TEST (MidiEffectProcessor, NonRealtimeOnlyChangesTheFlag)
{
    ProcessorHarness h;
    h.setChord (0, { 60, 64 });

    h.processor.setNonRealtime (true);
    EXPECT_TRUE (h.processor.isNonRealtime());

    const auto lines = h.run ({ { 0, ProcessorHarness::on (36) } });
    // Two notes out for the two-note chord: the non-realtime flag leaves the output unchanged.
    EXPECT_EQ (ProcessorHarness::only (lines, "on").size(), 2u);

    h.processor.setNonRealtime (false);
    EXPECT_FALSE (h.processor.isNonRealtime());
}
