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
    // Referring to the range allocates nothing for up to 32 channels.
    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                   startSample, numSamples);
    renderVoice (view);
}

void MPEVoiceWithADSR::setCurrentSampleRate (double newRate)
{
    juce::MPESynthesiserVoice::setCurrentSampleRate (newRate);

    if (newRate > 0.0)
        envelope.setSampleRate (newRate);
}

void MPEVoiceWithADSR::renderVoice (juce::AudioBuffer<float>& view)
{
    renderRaw (view);

    if (usesEnvelope())
    {
        envelope.applyEnvelopeToBuffer (view, 0, view.getNumSamples());

        if (envelope.isActive())
            return;
    }

    if (clearsWhenSilent())
        freeVoice();
}

} // namespace Zel::Audio
