/*
 * Synth receives MIDI through the MPE base class; its note callbacks hand notes to a fixed pool of
 * sixteen Voice objects, and each sub-block is rendered voice by voice through a shared scratch
 * buffer and summed into the output. Before each block is rendered, its controller messages are
 * scanned for pitch-bend-range changes. prepare must run before rendering, since it sizes the
 * scratch buffer and gives every voice the sample rate its oscillator and envelope use.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>

/** The test synthesiser as it first stood, kept whole as the measure of its sound:
    JUCE's MPE instrument and block splitting, one sine per channel and sample with
    std::sin and std::fmod, the ADSR envelope per sub-block. The rendering code of
    the product may change; what it renders must stay within a hair of this.
*/
namespace ReferenceTestSynth
{

class Voice : public juce::MPESynthesiserVoice
{
public:
    // Attack 1 ms, decay 1 s, sustain level 1, release 100 ms; with sustain at full level the
    // decay changes nothing.
    Voice() { envelope.setParameters ({ 0.001f, 1.0f, 1.0f, 0.1f }); }

    void start (const juce::MPENote& note)
    {
        // Stored before updatePitch, which reads the note back through getCurrentlyPlayingNote.
        currentlyPlayingNote = note;
        envelope.noteOn();
        updatePitch();
    }

    // Stores the latest note data only; pitch is recomputed by notePitchbendChanged.
    void update (const juce::MPENote& note) { currentlyPlayingNote = note; }

    void noteStarted() override {}

    void noteStopped (bool allowTailOff) override
    {
        envelope.noteOff();

        // Without tail-off the envelope is reset and the voice freed at once; with it,
        // renderNextBlock frees the voice after the release ends.
        if (! allowTailOff)
        {
            envelope.reset();
            clearCurrentNote();
        }
    }

    void notePitchbendChanged() override { updatePitch(); }
    void notePressureChanged() override {}
    void noteTimbreChanged() override {}
    void noteKeyStateChanged() override {}

    void setCurrentSampleRate (double newRate) override
    {
        juce::MPESynthesiserVoice::setCurrentSampleRate (newRate);

        // ADSR takes only a positive rate, so zero or negative rates reach the base class alone.
        if (newRate > 0.0)
            envelope.setSampleRate (newRate);
    }

    // Must run before start, since updatePitch divides by this rate.
    void prepare (double sampleRate) { oscillatorRate = (float) sampleRate; }

    void renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override
    {
        // A view over the caller's channels starting at startSample, so rendering and the envelope
        // write straight into that range.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), startSample, numSamples);
        renderRaw (view);
        envelope.applyEnvelopeToBuffer (view, 0, view.getNumSamples());

        // Once the release has finished the voice turns inactive and is free for the next note.
        if (! envelope.isActive())
            clearCurrentNote();
    }

    using juce::MPESynthesiserVoice::renderNextBlock;

private:
    void updatePitch()
    {
        const auto note = getCurrentlyPlayingNote();
        // Example: note 69 with no bend gives 440 Hz, and at 44100 Hz the phase step is
        // 2π·440/44100, about 0.0627 radians.
        const auto frequency = (float) (440.0 * std::pow (2.0, (note.initialNote + note.totalPitchbendInSemitones - 69.0) / 12.0));
        phaseIncrement = frequency * juce::MathConstants<float>::twoPi / oscillatorRate;
    }

    void renderRaw (juce::AudioBuffer<float>& view)
    {
        constexpr auto twoPi = juce::MathConstants<float>::twoPi;
        auto endAngle = angle;

        // Each channel starts from the same angle, so all channels get the same sine; the angle
        // after the last channel carries into the next block.
        for (int channel = 0; channel < view.getNumChannels(); ++channel)
        {
            auto* samples = view.getWritePointer (channel);
            auto a = angle;

            for (int i = 0; i < view.getNumSamples(); ++i)
            {
                samples[i] = std::sin (a);
                // fmod keeps the angle below one full turn.
                a = std::fmod (a + phaseIncrement, twoPi);
            }

            endAngle = a;
        }

        angle = endAngle;
        // The 14-bit velocity scaled to 0..1; at full velocity, 16383, the gain is 0.115.
        const auto velocity = (float) getCurrentlyPlayingNote().noteOnVelocity.as14BitInt() / 16383.0f;
        view.applyGain (0.115f * velocity);
    }

    juce::ADSR envelope;
    float angle = 0.0f;
    float phaseIncrement = juce::MathConstants<float>::twoPi * 440.0f / 44100.0f;
    float oscillatorRate = 44100.0f;
};

class Synth : public juce::MPESynthesiserBase
{
public:
    Synth()
    {
        juce::MPEZoneLayout layout;
        // Lower zone with 15 member channels, a per-note bend range of 48 semitones and a master
        // range of 2.
        layout.setLowerZone (15, 48, 2);
        setZoneLayout (layout);
        setLegacyModePitchbendRange (12);
    }

    void prepare (int numChannels, double sampleRate, int blockSize)
    {
        // The scratch length caps each render chunk in renderNextSubBlock, so blockSize has to be
        // above zero.
        scratch.setSize (numChannels, blockSize);
        scratch.clear();
        setCurrentPlaybackSampleRate (sampleRate);

        for (auto& voice : voices)
            voice.prepare (sampleRate);
    }

    void setCurrentPlaybackSampleRate (double newRate) override
    {
        juce::MPESynthesiserBase::setCurrentPlaybackSampleRate (newRate);

        // All voices are cut without tail-off before the rate changes, so no envelope runs on
        // under the old timing.
        for (auto& voice : voices)
            voice.noteStopped (false);

        for (auto& voice : voices)
            voice.setCurrentSampleRate (newRate);
    }

    void renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi)
    {
        // Bend-range changes are applied once for the whole block, before any of it is rendered.
        followBendRangeMessages (midi);
        juce::MPESynthesiserBase::renderNextBlock (buffer, midi, 0, buffer.getNumSamples());
    }

    void noteAdded (juce::MPENote note) override
    {
        for (auto& voice : voices)
        {
            if (! voice.isActive())
            {
                // The first free voice takes the note; with all sixteen busy the note plays on no
                // voice.
                voice.start (note);
                return;
            }
        }
    }

    void notePitchbendChanged (juce::MPENote note) override
    {
        for (auto& voice : voices)
        {
            if (voice.isActive() && voice.getCurrentlyPlayingNote().noteID == note.noteID)
            {
                voice.update (note);
                voice.notePitchbendChanged();
            }
        }
    }

    void noteReleased (juce::MPENote note) override
    {
        // Every voice holding the note ID is released, walking from the last voice back.
        for (auto i = voices.size(); i-- > 0;)
        {
            if (voices[i].isActive() && voices[i].getCurrentlyPlayingNote().noteID == note.noteID)
            {
                voices[i].update (note);
                voices[i].noteStopped (true);
            }
        }
    }

protected:
    void renderNextSubBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override
    {
        const auto length = scratch.getNumSamples();
        // Only channels present in both buffers are summed.
        const auto channels = juce::jmin (output.getNumChannels(), scratch.getNumChannels());

        for (auto& voice : voices)
        {
            // Chunks of at most the scratch length until the sub-block is done or the voice frees
            // itself. Example: a 256-sample scratch and a 600-sample sub-block render 256, 256,
            // then 88.
            for (int done = 0; done < numSamples && voice.isActive();)
            {
                const auto count = juce::jmin (length, numSamples - done);
                scratch.clear (0, count);
                voice.renderNextBlock (scratch, 0, count);

                for (int channel = 0; channel < channels; ++channel)
                    output.addFrom (channel, startSample + done, scratch, channel, 0, count);

                done += count;
            }
        }
    }

private:
    void followBendRangeMessages (const juce::MidiBuffer& midi)
    {
        bool updated = false;

        for (const auto metadata : midi)
        {
            if (metadata.numBytes < 3 || (metadata.data[0] & 0xf0) != 0xb0)
                continue;

            const auto channel = (size_t) (metadata.data[0] & 0x0f);
            // Taken before this message is applied, so only a data entry that comes after both
            // selects counts.
            const auto selected = lsbSelected[channel] && msbSelected[channel];

            switch (metadata.data[1])
            {
                // Controllers 100 and 101 select the RPN; both must be 0, the pitch-bend range,
                // for controller 6 to set the range in semitones.
                case 100: lsbSelected[channel] = metadata.data[2] == 0; break;
                case 101: msbSelected[channel] = metadata.data[2] == 0; break;
                case 6:
                    if (selected)
                    {
                        semitones = metadata.data[2];
                        updated = true;
                    }
                    break;
                default: break;
            }
        }

        // Values are limited to 0..96 semitones and applied only when they differ from the current
        // range.
        if (updated && juce::jlimit (0, 96, semitones) != getLegacyModePitchbendRange())
            setLegacyModePitchbendRange (juce::jlimit (0, 96, semitones));
    }

    std::array<Voice, 16> voices;
    juce::AudioBuffer<float> scratch;
    // Per MIDI channel, whether the last LSB and MSB selects were 0; they persist across blocks.
    std::array<bool, 16> lsbSelected {}, msbSelected {};
    int semitones = 2;
};

} // namespace ReferenceTestSynth
