#pragma once

#include "MPEVoiceWithADSR.h"

#include <array>

namespace Zel::Audio
{

/** Chooses the voice to take over when every voice is busy: the one that was
    started first. Consulted only while stealing is enabled.
*/
struct DefaultVoiceStealer
{
    template <typename Voice, size_t numVoices>
    static Voice& chooseVoice (std::array<Voice, numVoices>& voices)
    {
        auto* oldest = &voices.front();

        for (auto& voice : voices)
            if (voice.noteOnTime < oldest->noteOnTime)
                oldest = &voice;

        return *oldest;
    }
};

/** An MPE synthesiser with a fixed array of 16 voices built in place, so that
    rendering never allocates. Each voice renders into a scratch buffer that is
    sized by prepare() and then mixed into the output; host blocks longer than
    the prepared size are rendered in scratch-sized pieces.

    Rendering and MIDI handling run on the audio thread; prepare() runs on the
    message thread while the host is not rendering.
*/
template <typename Voice, typename Stealer = DefaultVoiceStealer>
class MPESynth : public juce::MPESynthesiserBase
{
public:
    static constexpr int numVoices = 16;

    MPESynth()
    {
        juce::MPEZoneLayout layout;
        layout.setLowerZone (15, 48, 2);
        setZoneLayout (layout);
    }

    ~MPESynth() override = default;

    //==============================================================================
    void noteAdded (juce::MPENote newNote) override
    {
        auto* voice = findFreeVoice();

        if (voice == nullptr)
        {
            if (! stealingEnabled)
                return;

            voice = &Stealer::chooseVoice (voices);
            voice->noteStopped (false);
        }

        voice->startNote (newNote, noteCounter++);
    }

    void notePressureChanged (juce::MPENote changedNote) override
    {
        forEachVoicePlaying (changedNote, [] (Voice& v) { v.notePressureChanged(); });
    }

    void notePitchbendChanged (juce::MPENote changedNote) override
    {
        forEachVoicePlaying (changedNote, [] (Voice& v) { v.notePitchbendChanged(); });
    }

    void noteTimbreChanged (juce::MPENote changedNote) override
    {
        forEachVoicePlaying (changedNote, [] (Voice& v) { v.noteTimbreChanged(); });
    }

    void noteKeyStateChanged (juce::MPENote changedNote) override
    {
        forEachVoicePlaying (changedNote, [] (Voice& v) { v.noteKeyStateChanged(); });
    }

    void noteReleased (juce::MPENote finishedNote) override
    {
        for (auto i = voices.size(); i-- > 0;)
        {
            auto& voice = voices[i];

            if (voice.isActive() && voice.getCurrentlyPlayingNote().noteID == finishedNote.noteID)
            {
                voice.updateNote (finishedNote);
                voice.noteStopped (true);
            }
        }
    }

    void zoneLayoutChanged() override {}

    /** Every sounding note is cut; the voices learn the new rate. */
    void setCurrentPlaybackSampleRate (double newRate) override
    {
        juce::MPESynthesiserBase::setCurrentPlaybackSampleRate (newRate);

        for (auto& voice : voices)
            voice.noteStopped (false);

        for (auto& voice : voices)
            voice.setCurrentSampleRate (newRate);
    }

    /** Controllers and program changes go to their handlers, then every message
        goes to the MPE instrument.
    */
    void handleMidiEvent (const juce::MidiMessage& message) override
    {
        if (message.isController())
            handleController (message.getChannel(), message.getControllerNumber(), message.getControllerValue());
        else if (message.isProgramChange())
            handleProgramChange (message.getChannel(), message.getProgramChangeNumber());

        juce::MPESynthesiserBase::handleMidiEvent (message);
    }

    virtual void handleController (int channel, int controller, int value) {}
    virtual void handleProgramChange (int channel, int program) {}

    /** Renders the whole buffer, split at the MIDI events. Audio thread. Renders
        nothing before the first prepare().
    */
    virtual void renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi)
    {
        if (getSampleRate() <= 0.0 || renderScratch.getNumSamples() == 0)
            return;

        juce::MPESynthesiserBase::renderNextBlock (buffer, midi, 0, buffer.getNumSamples());
    }

    //==============================================================================
    /** Sizes the scratch buffer, sets the rate (cutting every note) and prepares
        the voices. Message thread, while the host is not rendering.
    */
    void prepare (int numChannels, double sampleRate, int blockSize)
    {
        numChannels = juce::jmax (0, numChannels);
        blockSize = juce::jmax (1, blockSize);

        if (renderScratch.getNumChannels() != numChannels || renderScratch.getNumSamples() != blockSize)
            renderScratch.setSize (numChannels, blockSize);

        renderScratch.clear();
        setCurrentPlaybackSampleRate (sampleRate);

        for (auto& voice : voices)
            voice.prepare (numChannels, sampleRate, blockSize);
    }

    Voice& getVoice (int index) noexcept { return voices[(size_t) index]; }
    const Voice& getVoice (int index) const noexcept { return voices[(size_t) index]; }

    int getNumActiveVoices() const noexcept
    {
        int count = 0;

        for (auto& voice : voices)
            if (voice.isActive())
                ++count;

        return count;
    }

    /** False throughout this product: a note that finds no free voice is not played. */
    bool stealingEnabled = false;

protected:
    void renderNextSubBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override
    {
        const auto scratchLength = renderScratch.getNumSamples();
        const auto sharedChannels = juce::jmin (output.getNumChannels(), renderScratch.getNumChannels());

        if (scratchLength <= 0)
            return;

        for (auto& voice : voices)
        {
            // A host block may be longer than the prepared size: render it in
            // pieces that fit the scratch buffer rather than writing past it.
            for (int done = 0; done < numSamples && voice.isActive();)
            {
                const auto count = juce::jmin (scratchLength, numSamples - done);

                renderScratch.clear (0, count);
                voice.renderNextBlock (renderScratch, 0, count);

                for (int channel = 0; channel < sharedChannels; ++channel)
                    output.addFrom (channel, startSample + done, renderScratch, channel, 0, count);

                done += count;
            }
        }
    }

    void renderNextSubBlock (juce::AudioBuffer<double>&, int, int) override {}

    std::array<Voice, numVoices> voices;
    juce::AudioBuffer<float> renderScratch;
    juce::uint32 noteCounter = 0;

private:
    Voice* findFreeVoice() noexcept
    {
        for (auto& voice : voices)
            if (! voice.isActive())
                return &voice;

        return nullptr;
    }

    template <typename Callback>
    void forEachVoicePlaying (const juce::MPENote& note, Callback&& callback)
    {
        for (auto& voice : voices)
        {
            if (voice.isActive() && voice.getCurrentlyPlayingNote().noteID == note.noteID)
            {
                voice.updateNote (note);
                callback (voice);
            }
        }
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPESynth)
};

} // namespace Zel::Audio
