/*
 * Drives an ADSR envelope from a voice's note events and frees the voice when its sound ends. A
 * note-on starts the envelope and then the subclass hook. A note-off releases it, and a cut resets
 * it and frees the voice at once. Rendering writes the raw mono sound and then scales it by the
 * envelope.
 */
#include "MPEVoiceWithADSR.h"

namespace Zel::Audio
{

MPEVoiceWithADSR::MPEVoiceWithADSR()
{
    envelope.setParameters ({ 0.001f, 1.0f, 1.0f, 0.1f });
}

void MPEVoiceWithADSR::noteStarted()
{
    envelope.noteOn();
    onNoteStart();
}

void MPEVoiceWithADSR::noteStopped (bool allowTailOff)
{
    // The release starts before the hook runs, even for a cut, so the hook always sees the
    // envelope in its release.
    envelope.noteOff();
    onNoteStop (allowTailOff);

    if (! allowTailOff)
    {
        // A cut note must not leave its envelope level behind for the next note's attack.
        envelope.reset();
        freeVoice();
    }
}

void MPEVoiceWithADSR::renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    // With no channels or an empty range, nothing is written and the buffer's samples stay as they
    // were.
    if (buffer.getNumChannels() == 0 || numSamples <= 0)
        return;

    auto* first = buffer.getWritePointer (0, startSample);
    renderVoice (first, numSamples);

    // The voice is rendered once per call; the other channels get copies of the first channel's
    // samples.
    for (int channel = 1; channel < buffer.getNumChannels(); ++channel)
        buffer.copyFrom (channel, startSample, first, numSamples);
}

void MPEVoiceWithADSR::setCurrentSampleRate (double newRate)
{
    juce::MPESynthesiserVoice::setCurrentSampleRate (newRate);

    // A rate of zero or below leaves the envelope at its previous rate.
    if (newRate > 0.0)
        envelope.setSampleRate (newRate);
}

void MPEVoiceWithADSR::renderVoice (float* samples, int numSamples)
{
    renderRaw (samples, numSamples);
    shapeRawSound (samples, numSamples);
}

void MPEVoiceWithADSR::shapeRawSound (float* samples, int numSamples)
{
    if (usesEnvelope())
    {
        // A one-channel view of the samples: the envelope's own per-sample steps, no allocation.
        float* channels[] = { samples };
        juce::AudioBuffer<float> view (channels, 1, numSamples);
        envelope.applyEnvelopeToBuffer (view, 0, numSamples);

        // The voice is kept through attack, decay, sustain and release, and is freed only once the
        // release has run out.
        if (envelope.isActive())
            return;
    }

    // Without the envelope, a voice that clears when silent is freed as soon as this call's
    // samples are written.
    if (clearsWhenSilent())
        freeVoice();
}

} // namespace Zel::Audio
