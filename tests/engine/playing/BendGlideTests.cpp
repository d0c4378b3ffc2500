#include "engine/playing/BendGlide.h"
#include "engine/voicing/VoiceLeader.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace
{
/** What an MPE instrument makes of a 14-bit bend, in semitones: JUCE's decoding
    (MPEValue::asSignedFloat times the range, as the test synthesiser and
    MPEInstrument's legacy mode do), 8192 steps below the centre, 8191 above.
*/
double decodedSemitones (int value, int range)
{
    return (double) juce::MPEValue::from14BitInt (value).asSignedFloat() * range;
}

/** A sent value must be the inverse of that decoding, truncated: the highest
    value whose pitch does not pass the voice's offset. Then the instrument lands
    on the target pitch, or less than one step below it.
*/
void expectInverseOfMpeDecoding (int value, double offset, int range, const std::string& what)
{
    constexpr double floatError = 1.0e-5; // far below one step (range / 8192 semitones)

    EXPECT_LE (decodedSemitones (value, range), offset + floatError) << what;

    if (value < BendGlide::wheelMax)
        EXPECT_GT (decodedSemitones (value + 1, range), offset + floatError) << what;
}

struct BendCase
{
    int range;     // semitones
    int wheel;     // 14-bit
    int resting;   // the voice's own offset, semitones
    int interval;  // partner's sounding pitch above the voice's key, semitones
    double offset; // expected voice offset, semitones
    int value;     // expected 14-bit bend
};

// Voice on key 60; full wheel gives the target, the centre the resting offset.
// Intervals past the range stop at its end.
const BendCase bendCases[] = {
    { 2, 16383, 0, 1, 1.0, 12287 },
    { 2, 16383, 0, 2, 2.0, 16383 },
    { 2, 16383, 0, 3, 2.0, 16383 },
    { 2, 0, 0, -1, -1.0, 4096 },
    { 2, 0, 0, -2, -2.0, 0 },
    { 2, 0, 0, -3, -2.0, 0 },
    { 2, 8192, 0, 5, 0.0, 8192 },
    { 2, 8192, 12, 0, 2.0, 16383 }, // a resting offset past the range is limited too
    { 12, 16383, 0, 7, 7.0, 12970 },
    { 12, 16383, 0, 11, 11.0, 15700 },
    { 12, 16383, 0, 12, 12.0, 16383 },
    { 12, 16383, 0, 19, 12.0, 16383 },
    { 12, 0, 0, -5, -5.0, 4778 },
    { 12, 0, 0, -12, -12.0, 0 },
    { 12, 4096, 0, -12, -6.0, 4096 },
    { 12, 12288, 0, 12, 6.0007325, 12288 },
    { 24, 16383, 0, 1, 1.0, 8533 },
    { 24, 16383, 0, 23, 23.0, 16041 },
    { 24, 0, 0, -1, -1.0, 7850 },
    { 24, 0, 0, -23, -23.0, 341 },
    { 24, 0, 0, -30, -24.0, 0 },
    { 48, 16383, 0, 7, 7.0, 9386 },
    { 48, 0, 0, -5, -5.0, 7338 },
    { 48, 16383, 0, 40, 40.0, 15017 },
    { 48, 0, 0, 40, 40.0, 15017 }, // the down target may lie above the voice
    { 48, 16383, 0, 47, 47.0, 16212 },
    { 48, 0, 0, -47, -47.0, 170 },
    { 48, 16383, 0, 60, 48.0, 16383 },
    { 48, 0, 0, -60, -48.0, 0 },
    { 48, 8192, 3, -5, 3.0, 8703 },
    { 48, 8192, -1, 2, -1.0, 8021 },
    { 48, 16383, -1, 2, 2.0, 8533 },
};

std::string describe (const BendCase& c)
{
    return "range " + std::to_string (c.range) + ", wheel " + std::to_string (c.wheel) + ", resting " + std::to_string (c.resting) + ", interval " + std::to_string (c.interval);
}
} // namespace

TEST (BendGlide, WheelValuesGiveExactOffsetsAndBendsThatMpeInstrumentsDecodeToTheTarget)
{
    for (const auto& c : bendCases)
    {
        const ChordNote voice { 60, 2, c.resting };
        const ChordNote partner { 60 + c.interval, 2, 0 };
        const auto bend = BendGlide::bendVoice (c.wheel, voice, partner, c.range);

        EXPECT_NEAR (bend.offset, c.offset, 1.0e-4) << describe (c);
        EXPECT_EQ (bend.value, c.value) << describe (c);
        expectInverseOfMpeDecoding (c.value, c.offset, c.range, describe (c));
    }
}

TEST (BendGlide, DistributedVoicingsBendEachVoiceToItsPartnersSoundingPitch)
{
    // "Distribute Notes": a smaller chord voiced to a larger one puts its doubled
    // voices on free keys and bends them back with an offset. The bend must take
    // each partner's sounding pitch (key plus offset), and start from the voice's
    // own resting offset.
    const std::atomic<bool> distribute { true };
    VoiceLeader leader (&distribute);

    const ChordNoteList triad { { 60 }, { 64 }, { 67 } };
    const ChordNoteList seventh { { 60 }, { 63 }, { 67 }, { 70 } };
    const ChordNoteList fifth { { 60 }, { 67 } };
    const ChordNoteList fiveNotes { { 48 }, { 55 }, { 64 }, { 72 }, { 76 } };

    const auto triadAsFour = leader.voice (triad, seventh);
    const auto fifthAsFive = leader.voice (fifth, fiveNotes);
    ASSERT_EQ (triadAsFour, (ChordNoteList { { 60 }, { 64 }, { 67 }, { 68, 1, -1 } }));
    ASSERT_EQ (fifthAsFive, (ChordNoteList { { 60 }, { 61, 1, -1 }, { 67 }, { 68, 1, -1 }, { 66, 1, 1 } }));

    struct ChordCase
    {
        const char* what;
        const ChordNoteList& sounding;
        const ChordNoteList& target;
        int range;
        int wheel;
        std::vector<int> values;
    };

    const ChordCase cases[] = {
        { "four notes to a distributed triad", seventh, triadAsFour, 48, 16383, { 8192, 8362, 8192, 7680 } },
        { "the same, range 2", seventh, triadAsFour, 2, 16383, { 8192, 12287, 8192, 0 } },
        { "a distributed triad at rest", triadAsFour, seventh, 48, 8192, { 8192, 8192, 8192, 8021 } },
        { "a distributed triad to four notes", triadAsFour, seventh, 48, 0, { 8192, 8021, 8192, 8533 } },
        { "five notes to a distributed fifth", fiveNotes, fifthAsFive, 12, 16383, { 16383, 11604, 10239, 4778, 2048 } },
        { "the same, range 48", fiveNotes, fifthAsFive, 48, 0, { 10239, 9045, 8703, 7338, 6656 } },
    };

    for (const auto& c : cases)
    {
        ASSERT_EQ (c.sounding.size(), c.values.size()) << c.what;

        for (size_t i = 0; i < c.values.size(); ++i)
        {
            const auto& voice = c.sounding[i];
            const auto& partner = c.target[i];
            const auto bend = BendGlide::bendVoice (c.wheel, voice, partner, c.range);
            const auto what = std::string (c.what) + ", voice " + std::to_string (i);

            EXPECT_EQ (bend.value, c.values[i]) << what;

            // At the ends of the wheel the voice sounds its partner (within the range).
            if (c.wheel != BendGlide::wheelCentre)
                EXPECT_NEAR (voice.noteNumber + bend.offset,
                             voice.noteNumber + juce::jlimit (-c.range, c.range, partner.getSoundingPitch() - voice.noteNumber), 1.0e-4)
                    << what;

            expectInverseOfMpeDecoding (bend.value, bend.offset, c.range, what);
        }
    }
}

//==============================================================================
namespace
{
struct Recorder : BendGlide::Listener
{
    std::vector<int> applied;
    int ends = 0;

    void applyBend (int value) override { applied.push_back (value); }
    void glideReachedEnd() override { ++ends; }
};
} // namespace

TEST (BendGlide, ANoReturnGlideStartsOnlyBeyondItsDistanceFromTheCentre)
{
    struct Case
    {
        int wheel;
        bool returning;
    };

    const Case cases[] = {
        { BendGlide::wheelCentre + BendGlide::returnPhaseDistance, false },
        { BendGlide::wheelCentre + BendGlide::returnPhaseDistance + 1, true },
        { BendGlide::wheelCentre - BendGlide::returnPhaseDistance, false },
        { BendGlide::wheelCentre - BendGlide::returnPhaseDistance - 1, true },
    };

    for (const auto& c : cases)
    {
        BendGlide glide;
        Recorder recorder;
        glide.resetFollowing();
        glide.setWheel (c.wheel);
        glide.follow (true, true, recorder);

        EXPECT_EQ (glide.isReturning(), c.returning) << c.wheel;
        EXPECT_EQ (recorder.applied, std::vector<int> { c.wheel }) << c.wheel;

        // Without a sounding chord, or with the switch off, the wheel is only followed.
        BendGlide plain;
        plain.resetFollowing();
        plain.setWheel (c.wheel);
        plain.follow (true, false, recorder);
        plain.follow (false, true, recorder);
        EXPECT_FALSE (plain.isReturning()) << c.wheel;
    }
}

TEST (BendGlide, AChordStartedUnbentWaitsUntilTheWheelComesBackNearTheCentre)
{
    struct Case
    {
        int wheelAtStart;
        bool followsAtOnce;
        int stillWaitingAt; // the wheel at the last value that keeps it waiting ...
        int followsAt;      // ... and at the first that makes it follow again
    };

    const Case cases[] = {
        { BendGlide::wheelCentre + BendGlide::centredDistance - 1, true, 0, 0 },
        { BendGlide::wheelCentre - BendGlide::centredDistance + 1, true, 0, 0 },
        { BendGlide::wheelCentre + BendGlide::centredDistance, false, BendGlide::resumeBelowAfterUpward, BendGlide::resumeBelowAfterUpward - 1 },
        { 12000, false, BendGlide::resumeBelowAfterUpward, BendGlide::resumeBelowAfterUpward - 1 },
        { BendGlide::wheelCentre - BendGlide::centredDistance, false, BendGlide::resumeAboveAfterDownward, BendGlide::resumeAboveAfterDownward + 1 },
        { 0, false, BendGlide::resumeAboveAfterDownward, BendGlide::resumeAboveAfterDownward + 1 },
    };

    for (const auto& c : cases)
    {
        BendGlide glide;
        Recorder recorder;
        glide.setWheel (c.wheelAtStart);
        glide.startUnbent();

        EXPECT_EQ (glide.isFollowing(), c.followsAtOnce) << c.wheelAtStart;
        EXPECT_EQ (glide.isSuspended(), ! c.followsAtOnce) << c.wheelAtStart;

        if (c.followsAtOnce)
            continue;

        glide.setWheel (c.stillWaitingAt);
        glide.follow (false, true, recorder);
        EXPECT_TRUE (recorder.applied.empty()) << c.wheelAtStart;

        glide.setWheel (c.followsAt);
        glide.follow (false, true, recorder);
        EXPECT_EQ (recorder.applied, std::vector<int> { BendGlide::wheelCentre }) << c.wheelAtStart;
        EXPECT_TRUE (glide.isFollowing()) << c.wheelAtStart;
    }
}
