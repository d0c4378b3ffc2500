#pragma once

#include "MPESynthVoice.h"

namespace Zel::Audio
{

/** A voice whose raw sound is shaped by an ADSR envelope (attack 1 ms, decay
    1 s, sustain 1.0, release 100 ms). The voice frees itself when the envelope
    has ended after a note-off.
*/
class MPEVoiceWithADSR : public MPESynthVoice
{
public:
    MPEVoiceWithADSR();
    ~MPEVoiceWithADSR() override = default;

    void noteStarted() override;
    void noteStopped (bool allowTailOff) override;
    void notePressureChanged() override {}
    void notePitchbendChanged() override {}
    void noteTimbreChanged() override {}
    void noteKeyStateChanged() override {}

    /** Renders into the range of the buffer (which is marked as not clear). */
    void renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;
    using juce::MPESynthesiserVoice::renderNextBlock;

    void setCurrentSampleRate (double newRate) override;

    /** Raw sound, then the envelope; frees the voice once the envelope has ended. */
    virtual void renderVoice (juce::AudioBuffer<float>& view);

    /** Writes the voice's raw sound over the whole view. */
    virtual void renderRaw (juce::AudioBuffer<float>& view) = 0;

    /** Message thread, while the synthesiser is not rendering. */
    virtual void prepare (int numChannels, double sampleRate, int blockSize) {}

    virtual bool clearsWhenSilent() { return true; }
    virtual void onNoteStart() {}
    virtual void onNoteStop (bool allowTailOff) {}
    virtual bool usesEnvelope() { return true; }

    const juce::ADSR& getEnvelope() const noexcept { return envelope; }

protected:
    juce::ADSR envelope;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPEVoiceWithADSR)
};

} // namespace Zel::Audio
