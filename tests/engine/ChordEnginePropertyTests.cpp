/*
 * A property test drives the processor through ProcessorHarness with seeded random blocks of
 * trigger and other note events, sustain pedal and pitch-wheel messages. Between blocks it also
 * makes random changes to the mode, the chords, the bend options and the parameters. Each output
 * block is scanned: a channel-1 note-on outside the input key ranges, or any channel-1 note-on in
 * mode 3, fails, as does a malformed pitch bend. SoundingNotes follows every output message across
 * blocks, so after every key, trigger and the pedal are released and two more blocks run, nothing
 * may still sound. Seeds 1 to 200 run 150 blocks each, and a failure reports its seed.
 */
#include "common/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace
{
/** Keys the random streams use: chord triggers (their default notes and a
    few neighbours) and other notes that are never triggers.
*/
constexpr int firstTrigger = 36, lastTrigger = 48;
constexpr int firstOther = 90, lastOther = 100;

/** Triggers play on channel 1, other notes on several channels (the same one per key). */
int channelOf (int key)
{
    // Each key always gets the same channel, so its note-off matches its note-on: 40 and 93 go to
    // channel 1, 91 to 1 + 11 = 12.
    return key < firstOther || key % 3 == 0 ? 1 : 1 + key % 16;
}

/** What the output left sounding, per channel and note. */
struct SoundingNotes
{
    // Indexed by the 0-based channel from the status byte, then by the note number.
    std::array<std::array<bool, 128>, 16> on {};

    void apply (const juce::MidiMessageMetadata& meta)
    {
        const auto* d = meta.data;

        if (meta.numBytes < 3)
            return;

        const int channel = d[0] & 0x0f;
        const int status = d[0] & 0xf0;

        // A note-on with velocity 0 counts as a note-off, and controller 123 silences the whole
        // channel.
        if (status == 0x90 && d[2] > 0)
            on[(size_t) channel][d[1]] = true;
        else if (status == 0x80 || status == 0x90)
            on[(size_t) channel][d[1]] = false;
        else if (status == 0xb0 && d[1] == 123)
            on[(size_t) channel].fill (false);
    }

    std::string describeSounding() const
    {
        std::string s;

        for (size_t c = 0; c < 16; ++c)
            for (size_t n = 0; n < 128; ++n)
                if (on[c][n])
                    s += "ch" + std::to_string (c + 1) + ":" + std::to_string (n) + " ";

        return s;
    }
};

std::vector<int> randomChord (juce::Random& rng)
{
    std::set<int> notes;
    // Gives 1 to 15 distinct notes drawn from 50..80; the set drops repeats, so the loop keeps
    // drawing until it has the count.
    const int count = 1 + rng.nextInt (15);

    while ((int) notes.size() < count)
        notes.insert (50 + rng.nextInt (31));

    return { notes.begin(), notes.end() };
}

/** Runs one seeded stream; returns an empty string or what went wrong. */
std::string runStream (juce::int64 seed, int numBlocks)
{
    juce::Random rng (seed);
    ProcessorHarness h;
    auto& params = h.processor.state.params;

    for (int slot = 0; slot < 8; ++slot)
        if (rng.nextBool())
            h.setChord (slot, randomChord (rng));

    // Mode is 1, 2 or 3, the same range used for the changes between blocks.
    h.setMode (1 + rng.nextInt (3));

    SoundingNotes sounding;
    std::set<int> keysDown;
    bool pedal = false;

    // Channels here are 1-based, unlike SoundingNotes; every message is also fed to sounding, so
    // its state carries from block to block.
    const auto check = [&] (const juce::MidiBuffer& out, int block) -> std::string {
        const int mode = h.processor.engine.getMode();

        for (const auto meta : out)
        {
            const auto* d = meta.data;
            const int status = d[0] & 0xf0;
            const int channel = (d[0] & 0x0f) + 1;

            if (status == 0x90 && d[2] > 0 && channel == 1)
            {
                // A channel-1 note-on is accepted only when its number lies in one of the input
                // key ranges and the mode is not 3.
                const bool passedThrough = (d[1] >= firstTrigger && d[1] <= lastTrigger) || (d[1] >= firstOther && d[1] <= lastOther);

                if (mode == 3 || ! passedThrough)
                    return "block " + std::to_string (block) + ": chord note on channel 1: " + ProcessorHarness::describe (meta);
            }

            if (status == 0xe0)
            {
                // The 14-bit value is LSB plus 128 times MSB; data bytes above 127 also fail.
                const int value = d[1] + 128 * d[2];

                if (value < 0 || value > 16383 || d[1] > 127 || d[2] > 127)
                    return "block " + std::to_string (block) + ": bend out of range";
            }

            sounding.apply (meta);
        }

        return {};
    };

    // Each edit below has its own odds per block, e.g. nextInt (12) == 0 changes the mode about
    // once in 12 blocks.
    for (int block = 0; block < numBlocks; ++block)
    {
        // Changes between blocks, as the editor or the host makes them.
        if (rng.nextInt (12) == 0)
            h.setMode (1 + rng.nextInt (3));

        if (rng.nextInt (10) == 0)
            h.setChord (rng.nextInt (8), rng.nextInt (4) == 0 ? std::vector<int>() : randomChord (rng));

        if (rng.nextInt (15) == 0)
            (rng.nextBool() ? h.processor.state.noReturnBend : h.processor.state.noLastBend).toggleForCurrentMode();

        if (rng.nextInt (20) == 0)
            h.setBendRangeIndex (rng.nextInt (4));

        // Values from 0..16383 are shifted to -8192..8191.
        if (rng.nextInt (10) == 0)
            *params.pitchBend = rng.nextInt (16384) - 8192;

        if (rng.nextInt (10) == 0)
            params.chordTrigger[(size_t) rng.nextInt (8)]->setValueNotifyingHost (rng.nextBool() ? 1.0f : 0.0f);

        if (rng.nextInt (20) == 0)
            *params.triggerVelocity = 1 + rng.nextInt (128);

        if (rng.nextInt (25) == 0)
            h.performance().guiDrivesBend = ! h.performance().guiDrivesBend.load();

        // Blocks are 1 to 512 samples long with 0 to 9 events.
        const int numSamples = 1 + rng.nextInt (512);
        const int numEvents = rng.nextInt (10);
        std::vector<ProcessorHarness::Event> events;
        std::vector<int> positions;

        for (int i = 0; i < numEvents; ++i)
            positions.push_back (rng.nextInt (numSamples));

        // Keys are tracked in time order, so positions come first.
        std::sort (positions.begin(), positions.end());

        for (int pos : positions)
        {
            const int kind = rng.nextInt (10);

            if (kind < 4)
            {
                const int key = rng.nextInt (4) == 0 ? firstOther + rng.nextInt (lastOther - firstOther + 1)
                                                     : firstTrigger + rng.nextInt (lastTrigger - firstTrigger + 1);

                // Mostly sensible key presses, sometimes odd MIDI: a re-sent note-on
                // or a note-off of a key that is up.
                if (keysDown.count (key) > 0 && rng.nextInt (4) != 0)
                {
                    // A held key is released three times in four; otherwise the else branch
                    // re-sends its note-on.
                    events.push_back ({ pos, ProcessorHarness::off (key, channelOf (key)) });
                    keysDown.erase (key);
                }
                else
                {
                    events.push_back ({ pos, ProcessorHarness::on (key, 1 + rng.nextInt (127), channelOf (key)) });
                    keysDown.insert (key);
                }
            }
            else if (kind < 5)
            {
                pedal = rng.nextBool();
                events.push_back ({ pos, ProcessorHarness::pedal (pedal) });
            }
            else
            {
                const int r = rng.nextInt (6);
                // The wheel hits its bottom, top and centre, one in six times each; otherwise any
                // value in 0..16383.
                const int value = r == 0 ? 0 : r == 1 ? 16383
                                           : r == 2   ? 8192
                                                      : rng.nextInt (16384);
                events.push_back ({ pos, ProcessorHarness::wheel (value) });
            }
        }

        h.run (events, numSamples);

        if (auto problem = check (h.lastOutput, block); ! problem.empty())
            return problem;
    }

    // Every key, every trigger parameter and the pedal up, then a final block.
    std::vector<ProcessorHarness::Event> release;

    // Every held key is released at sample 0, the pedal goes up at sample 1 and every trigger
    // parameter is set off.
    for (int key : keysDown)
        release.push_back ({ 0, ProcessorHarness::off (key, channelOf (key)) });

    release.push_back ({ 1, ProcessorHarness::pedal (false) });

    for (auto& trigger : params.chordTrigger)
        trigger->setValueNotifyingHost (0.0f);

    h.run (release, 64);

    if (auto problem = check (h.lastOutput, numBlocks); ! problem.empty())
        return problem;

    // An empty block afterwards lets anything the engine sends one block later also be checked and
    // tracked.
    h.run ({}, 64);

    if (auto problem = check (h.lastOutput, numBlocks + 1); ! problem.empty())
        return problem;

    const auto left = sounding.describeSounding();
    return left.empty() ? std::string() : "left sounding after release: " + left;
}
}

TEST (ChordEngineProperty, RandomStreamsEndSilentOffChannelOneAndInRange)
{
    for (juce::int64 seed = 1; seed <= 200; ++seed)
    {
        const auto problem = runStream (seed, 150);
        // ASSERT stops at the first failing seed, so the message names it and the problem found.
        ASSERT_TRUE (problem.empty()) << "seed " << seed << ": " << problem;
    }
}
