#pragma once

#include "MPESynth.h"
#include "TestSynthVoice.h"

namespace Zel::Audio
{

/** The built-in sound source ("Internal Synth"): 16 sine voices with per-note
    pitch bend. It follows pitch-bend-range messages (registered parameter 0/0:
    controllers 101 = 0 and 100 = 0 select it, controller 6 gives the range in
    semitones) on any channel of the MIDI it renders; as in MIDI, the selection
    is kept per channel until another parameter is selected.

    JUCE releases every sounding note whenever the legacy bend range is set, so
    the range is only ever set when it actually changes.
*/
class TestSynth : public MPESynth<TestSynthVoice, DefaultVoiceStealer>
{
public:
    TestSynth();
    ~TestSynth() override = default;

    /** Follows the block's bend-range messages, then renders. Audio thread. */
    void renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) override;

    /** Sets the legacy-mode bend range (limited to 0..96 semitones) when it
        differs from the current one; sounding notes are kept when it does not.
    */
    void applyBendRange (int semitones);

    static constexpr int maxBendRange = 96;

private:
    void followBendRangeMessages (const juce::MidiBuffer& midi);

    // Registered-parameter selection as last received on each MIDI channel (index
    // channel - 1): true while that byte of the selection is 0.
    std::array<bool, 16> rpnLsbSelected {};
    std::array<bool, 16> rpnMsbSelected {};
    int rpnSemitones = 2;
    int rpnCents = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestSynth)
};

} // namespace Zel::Audio
