/*
 * Checks the sound and voice handling of TestSynth by rendering MIDI through it and measuring what
 * comes out. The fixture prepares one synth per test, so render calls within a test continue the
 * same notes, and their order matters. Helpers build the MIDI: single events or controller lists,
 * all at sample 0. Other helpers measure the output: pitch from interpolated zero crossings, and
 * peaks or slices of one channel. The tests cover bend and bend-range handling, both through RPN
 * controller messages and through applyBendRange, along with velocity, release, voice limits and
 * stealing, sample-rate changes, odd buffer shapes, and the absence of allocation while rendering
 * once notes are running.
 */
#include "common/AllocationCounter.h"

#include <foundation/audio/TestSynth.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Zel::Audio::TestSynth;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** A prepared synthesiser in legacy mode on all sixteen channels, as the processor sets it up. */
struct SynthFixture : public ::testing::Test
{
    // gtest runs this before each TEST_F. juce::Range is half-open, so (1, 17) covers channels 1
    // to 16. The legacy bend range of 2 set here is the value the RPN cases expect when a message
    // sequence must change nothing.
    void SetUp() override
    {
        synth.enableLegacyMode (2, juce::Range<int> (1, 17));
        synth.prepare (2, sampleRate, blockSize);
    }

    /** Renders numSamples in blocks, the given MIDI at the start of the first
        block; returns both channels.
    */
    std::vector<std::vector<float>> render (int numSamples, juce::MidiBuffer midi = {})
    {
        // Only channel 0 and channel 1 are collected. A synth prepared for two channels writes
        // only those, as OutputChannelsBeyondThePreparedOnesAreLeftAlone shows.
        std::vector<std::vector<float>> out (2);
        juce::AudioBuffer<float> buffer (2, blockSize);

        // Whole blocks are always rendered, but the last one is trimmed when kept. For 2400
        // samples, ten blocks (2560 samples) run and only 96 of the last are kept, so the synth
        // itself has advanced 2560 samples before the next render call.
        for (int done = 0; done < numSamples; done += blockSize)
        {
            buffer.clear();
            // The MIDI goes only into the first block; later blocks get an empty buffer so no
            // event is played twice.
            synth.renderNextBlock (buffer, done == 0 ? midi : juce::MidiBuffer());

            for (int channel = 0; channel < 2; ++channel)
                out[(size_t) channel].insert (out[(size_t) channel].end(), buffer.getReadPointer (channel),
                                              buffer.getReadPointer (channel) + juce::jmin (blockSize, numSamples - done));
        }

        return out;
    }

    std::vector<float> renderMono (int numSamples, juce::MidiBuffer midi = {})
    {
        // Channel 0 alone is enough, since both channels carry the same samples
        // (ChannelsCarryTheSameWaveform).
        return render (numSamples, std::move (midi))[0];
    }

    // Puts one message at sample 0, so it acts before any audio in the block.
    static juce::MidiBuffer single (const juce::MidiMessage& message)
    {
        juce::MidiBuffer midi;
        midi.addEvent (message, 0);
        return midi;
    }

    // Every controller lands at sample 0. JUCE's MidiBuffer puts an event after those already at
    // the same position, so the list order is the order the synth sees, which the RPN sequences
    // depend on.
    static juce::MidiBuffer controllers (std::initializer_list<std::pair<int, int>> pairs, int channel = 1)
    {
        juce::MidiBuffer midi;

        for (auto [controller, value] : pairs)
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), 0);

        return midi;
    }

    TestSynth synth;
};

/** Frequency from the upward zero crossings, interpolated between samples. */
double measureFrequency (const std::vector<float>& samples)
{
    // The first upward crossing only marks the start; each later one adds a period. The result is
    // periods times the rate over the span between first and last. At 440 Hz, 100 periods span
    // about 10909.1 samples, and 100 × 48000 / 10909.1 ≈ 440. With fewer than two crossings, 0 is
    // returned.
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (size_t i = 1; i < samples.size(); ++i)
    {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            // Linear interpolation between the negative and non-negative sample. With -0.25 then
            // 0.75, -0.25 / (-0.25 - 0.75) = 0.25, so the crossing sits a quarter of the way past
            // sample i - 1.
            const auto at = (double) (i - 1) + samples[i - 1] / (double) (samples[i - 1] - samples[i]);

            if (first < 0.0)
                first = at;
            else
                ++crossings;

            last = at;
        }
    }

    return crossings > 0 ? crossings * sampleRate / (last - first) : 0.0;
}

// Looks at the half-open range from..to, with to clamped to the size. An empty or reversed range
// gives 0.
float peak (const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX)
{
    float result = 0.0f;

    for (size_t i = from; i < juce::jmin (to, samples.size()); ++i)
        result = juce::jmax (result, std::abs (samples[i]));

    return result;
}

// Only `to` is clamped; `from` must not exceed the size.
std::vector<float> slice (const std::vector<float>& samples, size_t from, size_t to)
{
    return { samples.begin() + (std::ptrdiff_t) from, samples.begin() + (std::ptrdiff_t) juce::jmin (to, samples.size()) };
}
} // namespace

TEST_F (SynthFixture, NoteSoundsAtItsPitch)
{
    // Note 69 is A at 440 Hz in standard MIDI tuning. Skipping the first 480 samples (10 ms) keeps
    // the onset out of the measurement.
    const auto out = renderMono (24000, single (juce::MidiMessage::noteOn (5, 69, (juce::uint8) 127)));
    EXPECT_NEAR (measureFrequency (slice (out, 480, out.size())), 440.0, 0.05);
}

// range is in semitones; wheel is the 14-bit value from 0 to 16383, with 8192 as centre.
struct BendCase
{
    int range;
    int wheel;
    double expectedHz;
};

class BentNote : public SynthFixture, public ::testing::WithParamInterface<BendCase>
{
};

TEST_P (BentNote, SoundsAtTheBentPitchDuringTheNote)
{
    const auto param = GetParam();
    synth.applyBendRange (param.range);

    // The note starts unbent on channel 5, and its pitch is checked before the bend.
    auto out = renderMono (9600, single (juce::MidiMessage::noteOn (5, 69, (juce::uint8) 127)));
    EXPECT_NEAR (measureFrequency (slice (out, 480, out.size())), 440.0, 0.1);

    // The bend arrives while the same note is held. The first 256 samples after it are skipped,
    // and a single active voice shows the bend did not start another.
    out = renderMono (24000, single (juce::MidiMessage::pitchWheel (5, param.wheel)));
    EXPECT_NEAR (measureFrequency (slice (out, 256, out.size())), param.expectedHz, 0.2);
    EXPECT_EQ (synth.getNumActiveVoices(), 1);
}

// Upward bends are scaled over 8191 steps. 16383 is the full +2 semitones (493.883 Hz), 0 the full
// -12 (220 Hz), and 8192 + 2048 gives 48 × 2048 / 8191 ≈ 12.0015 semitones, about 880.07 Hz.
INSTANTIATE_TEST_SUITE_P (Bends, BentNote,
                          ::testing::Values (BendCase { 2, 16383, 493.883 }, // +2 semitones
                                             BendCase { 12, 0, 220.0 },      // -12 semitones
                                             BendCase { 48, 8192 + 2048, 440.0 * std::pow (2.0, 48.0 * 2048.0 / 8191.0 / 12.0) },
                                             BendCase { 2, 8192, 440.0 })); // centre

TEST_F (SynthFixture, LevelFollowsVelocity)
{
    auto loud = renderMono (9600, single (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127)));
    // Peaks are taken from sample 4800 (0.1 s) on.
    EXPECT_NEAR (peak (loud, 4800), 0.115f, 0.001f);

    synth.prepare (2, sampleRate + 1.0, blockSize); // cuts the note
    // Returns to 48 kHz, so the second note is measured at the same rate as the first.
    synth.prepare (2, sampleRate, blockSize);

    auto half = renderMono (9600, single (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 64)));
    // The 7-bit velocity is compared in 14-bit terms: 64 stands for 8192 and 127 for 16383.
    // Velocity 64 should therefore reach 0.115 × 8192 / 16383 ≈ 0.0575.
    EXPECT_NEAR (peak (half, 4800), 0.115f * 8192.0f / 16383.0f, 0.001f);
}

TEST_F (SynthFixture, ChannelsCarryTheSameWaveform)
{
    const auto out = render (4800, single (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100)));
    // Exact equality: both channels must hold the same waveform sample for sample.
    EXPECT_EQ (out[0], out[1]);
    EXPECT_GT (peak (out[0]), 0.01f);
}

TEST_F (SynthFixture, ReleaseFadesToSilenceAndFreesTheVoice)
{
    renderMono (4800, single (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 127)));
    // The note must still be held before the note-off, or the fade would not be measured.
    ASSERT_EQ (synth.getNumActiveVoices(), 1);

    const auto tail = renderMono (9600, single (juce::MidiMessage::noteOff (2, 64)));

    // Fading over 0.1 s: still sounding half way, silent after it.
    EXPECT_GT (peak (tail, 2200, 2600), 0.02f);
    EXPECT_LT (peak (tail, 2200, 2600), 0.08f);
    // The release is 0.1 s, or 4800 samples at 48 kHz. From 4900 on the output must be exactly
    // zero, and the voice must count as free.
    EXPECT_EQ (peak (tail, 4900), 0.0f);
    EXPECT_EQ (synth.getNumActiveVoices(), 0);
}

TEST_F (SynthFixture, SixteenVoicesAtMostAndNoStealing)
{
    juce::MidiBuffer midi;

    // Seventeen notes at sample 0: channels 1 to 16 take notes 40 to 55, then i = 16 wraps to
    // channel 1 with note 56.
    for (int i = 0; i < 17; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (i % 16 + 1, 40 + i, (juce::uint8) 100), 0);

    renderMono (2400, midi);
    EXPECT_EQ (synth.getNumActiveVoices(), 16);

    // The seventeenth note (note 56 on channel 1) stays silent even once a voice is free.
    renderMono (9600, single (juce::MidiMessage::noteOff (2, 41)));
    // Only channel 2's note (41) was released, so 15 voices remain once its tail has ended.
    EXPECT_EQ (synth.getNumActiveVoices(), 15);

    for (int i = 0; i < TestSynth::numVoices; ++i)
        if (synth.getVoice (i).isActive())
            EXPECT_NE (synth.getVoice (i).getCurrentlyPlayingNote().initialNote, 56);
}

TEST_F (SynthFixture, WithStealingTheOldestVoiceTakesTheNewNote)
{
    // Set before any note starts, so the seventeenth note takes an active voice instead of being
    // dropped.
    synth.stealingEnabled = true;
    juce::MidiBuffer midi;

    // Each note starts one sample later (i), so their age order is fixed. The last, note 56 at
    // sample 16, is the one that must steal.
    for (int i = 0; i < 17; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (i % 16 + 1, 40 + i, (juce::uint8) 100), i);

    renderMono (blockSize, midi);
    EXPECT_EQ (synth.getNumActiveVoices(), 16);
    // Voice 0 is expected to hold the oldest note, channel 1's note 40, so the new note is
    // expected there.
    EXPECT_EQ (synth.getVoice (0).getCurrentlyPlayingNote().initialNote, 56);
}

TEST_F (SynthFixture, NewSampleRateCutsEverySoundingNote)
{
    renderMono (2400, single (juce::MidiMessage::noteOn (4, 60, (juce::uint8) 100)));
    ASSERT_EQ (synth.getNumActiveVoices(), 1);

    // Any rate other than the current one (44100 here) drops every voice at once, inside prepare,
    // before another block is rendered.
    synth.prepare (2, 44100.0, blockSize);
    EXPECT_EQ (synth.getNumActiveVoices(), 0);
    EXPECT_EQ (peak (renderMono (512)), 0.0f);
}

TEST_F (SynthFixture, HostBlockLongerThanPreparedIsRenderedWhole)
{
    // Prepared for 64 samples but handed a 4000-sample buffer.
    synth.prepare (2, sampleRate, 64);

    juce::AudioBuffer<float> buffer (2, 4000);
    buffer.clear();
    synth.renderNextBlock (buffer, single (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127)));

    std::vector<float> out (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
    EXPECT_NEAR (measureFrequency (slice (out, 480, out.size())), 440.0, 0.2);
    // The note must still sound after sample 3900, well past the prepared size, and channel 1 must
    // equal channel 0 over all 4000 samples.
    EXPECT_GT (peak (out, 3900), 0.1f);
    EXPECT_EQ (std::vector<float> (buffer.getReadPointer (1), buffer.getReadPointer (1) + 4000), out);
}

TEST_F (SynthFixture, OutputChannelsBeyondThePreparedOnesAreLeftAlone)
{
    juce::AudioBuffer<float> buffer (4, blockSize);
    buffer.clear();
    // A marker on channel 3 shows whether the synth clears or writes channels it was not prepared
    // for.
    buffer.setSample (3, 10, 0.5f);
    synth.renderNextBlock (buffer, single (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127)));

    EXPECT_GT (buffer.getMagnitude (0, 0, blockSize), 0.001f);
    // Channel 2 starts as zeros and must stay so; channel 0 must carry the note.
    EXPECT_EQ (buffer.getMagnitude (2, 0, blockSize), 0.0f);
    EXPECT_EQ (buffer.getSample (3, 10), 0.5f);
}

TEST (TestSynthUnprepared, RendersNothingBeforePrepare)
{
    TestSynth synth;
    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

    // The synth was never prepared, so the note-on must produce exact silence.
    synth.renderNextBlock (buffer, midi);
    // This getMagnitude overload covers every channel from sample 0 to 128.
    EXPECT_EQ (buffer.getMagnitude (0, 128), 0.0f);
}

TEST (TestSynthConstruction, LowerZoneAndBendRangeTwelve)
{
    // No fixture here: this checks the layout and legacy range as constructed, before
    // enableLegacyMode is called.
    TestSynth synth;
    const auto layout = synth.getZoneLayout();

    EXPECT_TRUE (layout.getLowerZone().isActive());
    EXPECT_EQ (layout.getLowerZone().numMemberChannels, 15);
    EXPECT_EQ (layout.getLowerZone().perNotePitchbendRange, 48);
    EXPECT_EQ (layout.getLowerZone().masterPitchbendRange, 2);
    EXPECT_FALSE (layout.getUpperZone().isActive());
    EXPECT_EQ (synth.getLegacyModePitchbendRange(), 12);
}

//==============================================================================
struct RpnCase
{
    // Used only to name each generated test.
    const char* name;
    std::vector<std::vector<std::pair<int, int>>> blocks; // controller, value; one list per block
    int expectedRange;
};

class BendRangeMessages : public SynthFixture, public ::testing::WithParamInterface<RpnCase>
{
};

TEST_P (BendRangeMessages, AreFollowed)
{
    // Each inner list is sent as one block on channel 1, at sample 0. The range is read only after
    // the last block.
    for (auto& block : GetParam().blocks)
    {
        juce::MidiBuffer midi;

        for (auto [controller, value] : block)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 0);

        renderMono (blockSize, midi);
    }

    EXPECT_EQ (synth.getLegacyModePitchbendRange(), GetParam().expectedRange);
}

// RPN 0, the pitch-bend range, is selected by CC 101 = 0 and CC 100 = 0. CC 6 then sets the
// semitones, and CC 38 (cents) alone changes nothing. 127/127 is the null RPN. Data entry without
// a selection, or with another parameter selected, is ignored. Values are limited to 96, 0 is
// accepted, and 2 is the fixture's unchanged range.
INSTANTIATE_TEST_SUITE_P (
    Rpn, BendRangeMessages,
    ::testing::Values (
        RpnCase { "FourMessageRpn", { { { 100, 0 }, { 101, 0 }, { 6, 24 }, { 38, 0 } } }, 24 },
        RpnCase { "MsbFirst", { { { 101, 0 }, { 100, 0 }, { 6, 7 } } }, 7 },
        RpnCase { "SelectionPersistsAcrossBlocks", { { { 101, 0 }, { 100, 0 } }, { { 6, 36 } } }, 36 },
        RpnCase { "CentsAloneChangeNothing", { { { 101, 0 }, { 100, 0 }, { 38, 5 } } }, 2 },
        RpnCase { "NullRpnDeselects", { { { 101, 0 }, { 100, 0 }, { 101, 127 }, { 100, 127 }, { 6, 24 } } }, 2 },
        RpnCase { "OtherParameterSelected", { { { 101, 0 }, { 100, 1 }, { 6, 24 } } }, 2 },
        RpnCase { "MsbOfAnotherParameter", { { { 101, 127 }, { 100, 0 }, { 38, 5 }, { 6, 24 } } }, 2 },
        RpnCase { "DataEntryWithoutSelection", { { { 6, 24 } } }, 2 },
        RpnCase { "LimitedToNinetySix", { { { 101, 0 }, { 100, 0 }, { 6, 127 } } }, 96 },
        RpnCase { "ZeroAllowed", { { { 101, 0 }, { 100, 0 }, { 6, 0 } } }, 0 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SynthFixture, BendRangeSelectionBelongsToItsChannel)
{
    juce::MidiBuffer midi;
    // The selection is made on channel 1 but the data arrives on channel 2, so the two do not
    // combine.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 101, 0), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 100, 0), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 6, 24), 0);
    renderMono (blockSize, midi);
    EXPECT_EQ (synth.getLegacyModePitchbendRange(), 2);

    // Any channel may carry the whole message.
    renderMono (blockSize, controllers ({ { 101, 0 }, { 100, 0 }, { 6, 24 }, { 38, 0 } }, 16));
    EXPECT_EQ (synth.getLegacyModePitchbendRange(), 24);
}

TEST_F (SynthFixture, UnchangedBendRangeKeepsSoundingNotes)
{
    renderMono (2400, single (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100)));

    // The range is already 2: neither the message nor a direct call cuts or releases the note.
    renderMono (2400, controllers ({ { 101, 0 }, { 100, 0 }, { 6, 2 }, { 38, 0 } }));
    synth.applyBendRange (2);
    const auto out = renderMono (9600);

    EXPECT_EQ (synth.getNumActiveVoices(), 1);
    // The note must still be sounding near the end of the third render, 9000 samples in.
    EXPECT_GT (peak (out, 9000), 0.05f);
}

TEST_F (SynthFixture, ChangedBendRangeIsUsedByTheNextNote)
{
    // Sets the range to 12 before any note exists.
    renderMono (blockSize, controllers ({ { 101, 0 }, { 100, 0 }, { 6, 12 }, { 38, 0 } }));

    juce::MidiBuffer midi;
    // The bend to 0 comes one sample before the note on the same channel. The note must start
    // under that bend: -12 semitones, so A4 sounds at 220 Hz.
    midi.addEvent (juce::MidiMessage::pitchWheel (7, 0), 0);
    midi.addEvent (juce::MidiMessage::noteOn (7, 69, (juce::uint8) 127), 1);
    const auto out = renderMono (24000, midi);

    EXPECT_NEAR (measureFrequency (slice (out, 480, out.size())), 220.0, 0.1);
}

TEST_F (SynthFixture, ApplyBendRangeIsLimited)
{
    // Out-of-range requests are clamped to 0..96 rather than rejected.
    synth.applyBendRange (200);
    EXPECT_EQ (synth.getLegacyModePitchbendRange(), 96);
    synth.applyBendRange (-5);
    EXPECT_EQ (synth.getLegacyModePitchbendRange(), 0);
}

//==============================================================================
TEST_F (SynthFixture, RenderingAllocatesNothingAfterPrepare)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Reserves the buffer's room up front.
    midi.ensureSize (4096);

    // Sixteen held voices, each bent every block: the steady state of a chord glide.
    for (int channel = 1; channel <= 16; ++channel)
        midi.addEvent (juce::MidiMessage::noteOn (channel, 40 + channel, (juce::uint8) 100), 0);

    // The notes start outside any counter, since starting notes is not part of the steady state
    // being measured.
    synth.renderNextBlock (buffer, midi);
    ASSERT_EQ (synth.getNumActiveVoices(), 16);

    long allocations = 0;

    for (int block = 0; block < 200; ++block)
    {
        midi.clear();

        // Bends are spread over positions 8 to 128 on each channel and rise by 20 each block,
        // reaching 8192 + 199 × 20 = 12172, within the 14-bit range.
        for (int channel = 1; channel <= 16; ++channel)
            midi.addEvent (juce::MidiMessage::pitchWheel (channel, 8192 + block * 20), channel * 8);

        buffer.clear();
        AllocationCounter counter;
        synth.renderNextBlock (buffer, midi);
        allocations += counter.getCount();
    }

    EXPECT_EQ (allocations, 0);

    // A longer host block than prepared and bend-range messages.
    juce::AudioBuffer<float> longBuffer (2, blockSize * 3);
    midi.clear();
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 101, 0), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 100, 0), 0);
    // The range sent is 2, the current one, so the held voices keep sounding through this block.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 6, 2), 0);

    {
        AllocationCounter counter;
        synth.renderNextBlock (longBuffer, midi);
        EXPECT_EQ (counter.getCount(), 0);
    }

    // JUCE's MPEInstrument resizes its own note list as notes start and end,
    // so the note-off block itself is not counted; the release tails are.
    midi.clear();

    for (int channel = 1; channel <= 16; ++channel)
        midi.addEvent (juce::MidiMessage::noteOff (channel, 40 + channel), 10);

    synth.renderNextBlock (longBuffer, midi);
    midi.clear();

    {
        AllocationCounter counter;

        // Thirty blocks of 768 samples (23040) run far past the 0.1 s release, so every voice has
        // ended by the last check.
        for (int block = 0; block < 30; ++block)
            synth.renderNextBlock (longBuffer, midi);

        EXPECT_EQ (counter.getCount(), 0);
    }

    EXPECT_EQ (synth.getNumActiveVoices(), 0);
}

TEST_F (SynthFixture, ChordsStartingAndEndingAllocateNothing)
{
    // Chords of sixteen notes start, glide and end block after block, with more
    // notes than voices and the sustain pedal; the first round warms up.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    long allocations = 0;

    for (int round = 0; round < 3; ++round)
    {
        for (int block = 0; block < 40; ++block)
        {
            midi.clear();
            // Chords begin every fourth block, on a base note that steps from 30 to 34 and repeats
            // every 20 blocks. Each channel's note is base + 2 × channel.
            const auto chord = 30 + (block / 4) % 5;

            for (int channel = 1; channel <= 16; ++channel)
            {
                if (block % 4 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (channel, chord + channel * 2, (juce::uint8) 100), channel);

                // The note-offs fall on the last of every four blocks, so each chord is held for
                // about four blocks.
                if (block % 4 == 3)
                    midi.addEvent (juce::MidiMessage::noteOff (channel, chord + channel * 2), 100 + channel);

                midi.addEvent (juce::MidiMessage::pitchWheel (channel, 8192 + block * 50), 40 + channel * 5);
            }

            midi.addEvent (juce::MidiMessage::noteOn (1, 100, (juce::uint8) 90), 3); // a seventeenth note
            // The sustain pedal on channel 2 is down for blocks 0 to 3 of every eight and up for 4
            // to 7.
            midi.addEvent (juce::MidiMessage::controllerEvent (2, 64, block % 8 < 4 ? 127 : 0), 7);

            buffer.clear();
            AllocationCounter counter;
            synth.renderNextBlock (buffer, midi);
            // Round 0 is left out of the count, as the warm-up.
            allocations += round > 0 ? counter.getCount() : 0;
        }
    }

    EXPECT_EQ (allocations, 0);
    // Shows the synth was still sounding when the checks ended.
    EXPECT_GT (synth.getNumActiveVoices(), 0);
}
