#pragma once

#include "FixedMPEInstrument.h"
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

namespace Detail
{
    /** Built before the JUCE base class, which is given the instrument. */
    struct FixedInstrumentHolder
    {
        FixedMPEInstrument notes;
    };
} // namespace Detail

/** An MPE synthesiser with a fixed array of 16 voices built in place and a note
    store of fixed size, so that neither rendering nor any MIDI it follows ever
    allocates.

    A block is split at its MIDI events as JUCE's MPESynthesiserBase splits it
    (events less than minimumSubBlockSize after the start of a sub-block take
    effect at its start, except in the block's first one). Each voice renders
    its sound once, in mono, into a scratch buffer sized by prepare(); the
    voices' mix is then added to every output channel. Host blocks longer than
    the prepared size are rendered in pieces of that size.

    The zone-layout and legacy-mode setters of this class end the held notes
    where JUCE's would; call them here rather than through the base class.

    Rendering and MIDI handling run on the audio thread; prepare() runs on the
    message thread while nothing renders.
*/
template <typename Voice, typename Stealer = DefaultVoiceStealer>
class MPESynth : private Detail::FixedInstrumentHolder,
                 public juce::MPESynthesiserBase
{
public:
    static constexpr int numVoices = 16;

    /** As in JUCE: events closer than this to a sub-block's start are handled at that start. */
    static constexpr int minimumSubBlockSize = 32;

    MPESynth()
        : juce::MPESynthesiserBase (notes)
    {
        notes.setNoteListener (this);

        juce::MPEZoneLayout layout;
        layout.setLowerZone (15, 48, 2);
        setZoneLayout (layout);
    }

    ~MPESynth() override { notes.setNoteListener (nullptr); }

    //==============================================================================
    void setZoneLayout (juce::MPEZoneLayout newLayout)
    {
        notes.releaseHeldNotes();
        juce::MPESynthesiserBase::setZoneLayout (newLayout);
        notes.settingsChanged();
    }

    void enableLegacyMode (int pitchbendRange = 2, juce::Range<int> channelRange = juce::Range<int> (1, 17))
    {
        if (! isLegacyModeEnabled())
            notes.releaseHeldNotes();

        juce::MPESynthesiserBase::enableLegacyMode (pitchbendRange, channelRange);
        notes.settingsChanged();
    }

    void setLegacyModePitchbendRange (int pitchbendRange)
    {
        notes.releaseHeldNotes();
        juce::MPESynthesiserBase::setLegacyModePitchbendRange (pitchbendRange);
        notes.settingsChanged();
    }

    void setLegacyModeChannelRange (juce::Range<int> channelRange)
    {
        notes.releaseHeldNotes();
        juce::MPESynthesiserBase::setLegacyModeChannelRange (channelRange);
        notes.settingsChanged();
    }

    using TrackingMode = FixedMPEInstrument::TrackingMode;
    void setPressureTrackingMode (TrackingMode mode) { notes.setTrackingMode (FixedMPEInstrument::Dimension::pressure, mode); }
    void setPitchbendTrackingMode (TrackingMode mode) { notes.setTrackingMode (FixedMPEInstrument::Dimension::pitchbend, mode); }
    void setTimbreTrackingMode (TrackingMode mode) { notes.setTrackingMode (FixedMPEInstrument::Dimension::timbre, mode); }

    /** The notes held now (a note may be held without a free voice to sound it). */
    int getNumHeldNotes() const noexcept { return notes.getNumHeldNotes(); }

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

            if (voice.isPlayingNote (finishedNote.noteID))
            {
                voice.updateNote (finishedNote);
                voice.noteStopped (true);
            }
        }
    }

    void zoneLayoutChanged() override {}

    /** Every held note ends and every sounding one is cut; the voices learn the new rate. */
    void setCurrentPlaybackSampleRate (double newRate) override
    {
        if (newRate != getSampleRate())
            notes.releaseHeldNotes();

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

        const auto end = buffer.getNumSamples();
        auto subBlockStart = 0;

        for (auto it = midi.findNextSamplePosition (0); it != midi.cend(); ++it)
        {
            const auto event = *it;

            if (event.samplePosition >= end)
                break;

            const auto shortest = subBlockStart == 0 ? 1 : minimumSubBlockSize;

            if (event.samplePosition >= subBlockStart + shortest)
            {
                renderNextSubBlock (buffer, subBlockStart, event.samplePosition - subBlockStart);
                subBlockStart = event.samplePosition;
            }

            handleEvent (event);
        }

        if (subBlockStart < end)
            renderNextSubBlock (buffer, subBlockStart, end - subBlockStart);
    }

    //==============================================================================
    /** Sizes the scratch buffer, sets the rate (cutting every note) and prepares
        the voices. Message thread, while the host is not rendering.
    */
    void prepare (int numChannels, double sampleRate, int blockSize)
    {
        outputChannels = juce::jmax (0, numChannels);
        blockSize = juce::jmax (1, blockSize);

        if (renderScratch.getNumSamples() != blockSize)
            renderScratch.setSize (scratchChannels, blockSize);

        renderScratch.clear();
        setCurrentPlaybackSampleRate (sampleRate);

        for (auto& voice : voices)
            voice.prepare (outputChannels, sampleRate, blockSize);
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
    /** Every active voice renders the range once, in mono; their mix goes to each channel. */
    void renderNextSubBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override
    {
        const auto pieceLength = renderScratch.getNumSamples();
        const auto channels = juce::jmin (output.getNumChannels(), outputChannels);
        auto* const* rows = renderScratch.getArrayOfWritePointers();

        for (int done = 0; done < numSamples;)
        {
            const auto count = juce::jmin (pieceLength, numSamples - done);
            std::array<Voice*, numVoices> active;
            auto numActive = 0;

            for (auto& voice : voices)
                if (voice.isActive())
                    active[(size_t) numActive++] = &voice;

            if (numActive > 0)
            {
                Voice::renderVoices (active.data(), rows, numActive, count);

                auto* mix = rows[0];

                for (int i = 1; i < numActive; ++i)
                    for (int j = 0; j < count; ++j)
                        mix[j] += rows[i][j];

                for (int channel = 0; channel < channels; ++channel)
                    output.addFrom (channel, startSample + done, rows[0], count);
            }

            done += count;
        }
    }

    void renderNextSubBlock (juce::AudioBuffer<double>&, int, int) override {}

    std::array<Voice, numVoices> voices;

    /** Each voice's mono sound in a row of its own (the first row takes the
        mix), prepared block size long.
    */
    juce::AudioBuffer<float> renderScratch;
    int outputChannels = 0;
    juce::uint32 noteCounter = 0;

private:
    static constexpr int scratchChannels = numVoices;

    void handleEvent (const juce::MidiMessageMetadata& event)
    {
        // A gliding chord sends a bend per voice every few samples: those go
        // straight to the instrument, which is where handleMidiEvent sends them.
        if (event.numBytes == 3 && (event.data[0] & 0xf0) == 0xe0)
        {
            notes.pitchbend ((event.data[0] & 0x0f) + 1, juce::MPEValue::from14BitInt (event.data[1] | (event.data[2] << 7)));
            return;
        }

        handleMidiEvent (event.getMessage());
    }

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
            if (voice.isPlayingNote (note.noteID))
            {
                voice.updateNote (note);
                callback (voice);
            }
        }
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPESynth)
};

} // namespace Zel::Audio
