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

    /** Writes the voice's sound over the range of every channel of the buffer
        (the same samples on each).
    */
    void renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;
    using juce::MPESynthesiserVoice::renderNextBlock;

    void setCurrentSampleRate (double newRate) override;

    /** Writes numSamples of the voice's mono sound: the raw sound, then the
        envelope. Frees the voice once the envelope has ended. Audio thread.
    */
    virtual void renderVoice (float* samples, int numSamples);

    /** Writes numSamples of the voice's raw mono sound. */
    virtual void renderRaw (float* samples, int numSamples) = 0;

    /** Renders several voices of one type at once, each into its own samples,
        as renderVoice does. A voice type may hide this with a version that
        shares work between its voices; this one renders them in turn.
    */
    template <typename VoiceType>
    static void renderVoices (VoiceType* const* voices, float* const* samples, int numVoices, int numSamples)
    {
        for (int i = 0; i < numVoices; ++i)
            voices[i]->renderVoice (samples[i], numSamples);
    }

    /** Message thread, while the synthesiser is not rendering. */
    virtual void prepare (int numChannels, double sampleRate, int blockSize) {}

    virtual bool clearsWhenSilent() { return true; }
    virtual void onNoteStart() {}
    virtual void onNoteStop (bool allowTailOff) {}
    virtual bool usesEnvelope() { return true; }

    const juce::ADSR& getEnvelope() const noexcept { return envelope; }

protected:
    /** The envelope over the raw sound; frees the voice once the envelope has ended. */
    void shapeRawSound (float* samples, int numSamples);

    juce::ADSR envelope;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPEVoiceWithADSR)
};

} // namespace Zel::Audio
