/*
 * Keeps the legacy pitch-bend range in step with registered-parameter messages before each block
 * is rendered. The block's controller messages are scanned, and the selection of parameter 0/0 is
 * tracked per channel. The last qualifying data-entry value is then applied once.
 */
#include "TestSynth.h"

namespace Zel::Audio
{

TestSynth::TestSynth()
{
    // The unqualified call reaches MPESynth's setter, which releases the note store's held notes
    // first.
    setLegacyModePitchbendRange (12);
}

void TestSynth::renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi)
{
    // The scan runs before rendering, so a range found anywhere in the block applies from the
    // block's start.
    followBendRangeMessages (midi);
    MPESynth::renderNextBlock (buffer, midi);
}

void TestSynth::applyBendRange (int semitones)
{
    // For example, 120 is limited to 96 and -3 is raised to 0.
    const auto range = juce::jlimit (0, maxBendRange, semitones);

    if (range != getLegacyModePitchbendRange())
        setLegacyModePitchbendRange (range);
}

void TestSynth::followBendRangeMessages (const juce::MidiBuffer& midi)
{
    bool updated = false;

    for (const auto metadata : midi)
    {
        if (metadata.numBytes < 3 || (metadata.data[0] & 0xf0) != 0xb0)
            continue;

        const auto channel = (size_t) (metadata.data[0] & 0x0f);
        const auto controller = (int) metadata.data[1];
        const auto value = (int) metadata.data[2];
        // This is read before the switch; only cases 6 and 38 use it.
        const auto bendRangeSelected = rpnLsbSelected[channel] && rpnMsbSelected[channel];

        switch (controller)
        {
            // Any nonzero value deselects; for example, 127 drops the selection until a 0 arrives.
            case 100: rpnLsbSelected[channel] = (value == 0); break;
            case 101: rpnMsbSelected[channel] = (value == 0); break;

            case 6:
                // Data entry changes the bend range only while RPN 0/0 is selected.
                if (bendRangeSelected)
                {
                    // Within one block the last value wins: data entry 12 then 24 applies 24.
                    rpnSemitones = value;
                    updated = true;
                }
                break;

            case 38:
                if (bendRangeSelected)
                    rpnCents = value; // received, but cents are not applied
                break;

            default:
                break;
        }
    }

    // The range is applied at most once per block.
    if (updated)
        applyBendRange (rpnSemitones);
}

} // namespace Zel::Audio
