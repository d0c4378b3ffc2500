#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace Zel::Audio
{

/** JUCE's MPE note logic with its notes in a fixed array, so that no note-on or
    note-off ever allocates (juce::MPEInstrument keeps them in a growing and
    shrinking juce::Array).

    It answers every message as juce::MPEInstrument does (legacy mode and MPE
    zones, per-note and master bends, pressure, timbre, pedals, all-notes-off),
    tells its one listener of every note change, and keeps the zone layout and
    legacy settings in the base class, whose setters release no note of this
    store: the owner calls releaseHeldNotes() where JUCE would release them.

    Room for maxNotes held notes, far more than any voice array plays, so notes
    held without a voice are tracked as JUCE tracks them; a note beyond that is
    ignored. Audio thread (inside the synthesiser's render), or any thread while
    nothing renders; it takes no lock.
*/
class FixedMPEInstrument : public juce::MPEInstrument,
                           private juce::MPEInstrument::Listener
{
public:
    static constexpr int maxNotes = 128;

    /** The three expression dimensions that a tracking mode applies to. */
    enum class Dimension
    {
        pitchbend,
        pressure,
        timbre
    };

    FixedMPEInstrument();
    ~FixedMPEInstrument() override;

    /** The one listener told of note changes (not owned; null for none). */
    void setNoteListener (juce::MPEInstrument::Listener* newListener) noexcept { noteListener = newListener; }

    void processNextMidiEvent (const juce::MidiMessage& message) override;
    void noteOn (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOnVelocity) override;
    void noteOff (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOffVelocity) override;
    void pitchbend (int midiChannel, juce::MPEValue value) override;
    void pressure (int midiChannel, juce::MPEValue value) override;
    void timbre (int midiChannel, juce::MPEValue value) override;
    void polyAftertouch (int midiChannel, int midiNoteNumber, juce::MPEValue value) override;
    void sustainPedal (int midiChannel, bool isDown) override;
    void sostenutoPedal (int midiChannel, bool isDown) override;

    /** Ends every held note, newest first, telling the listener of each. */
    void releaseHeldNotes();

    int getNumHeldNotes() const noexcept { return numNotes; }

    /** The tracking modes of this store (the base class's own are not read). */
    void setTrackingMode (Dimension dimension, TrackingMode mode) noexcept;

    /** Reads the legacy-mode settings again, which every bend needs. The base
        class's setters report most changes themselves; call this after any
        setter of the zone layout or of legacy mode all the same.
    */
    void settingsChanged() noexcept;

private:
    void zoneLayoutChanged() override { settingsChanged(); }

    bool isMember (int midiChannel) const noexcept
    {
        return legacy.enabled ? legacy.channels.contains (midiChannel) : isMemberChannel (midiChannel);
    }

    struct LegacySettings
    {
        bool enabled = false;
        juce::Range<int> channels;
        float pitchbendRange = 2.0f; // semitones
    };

    struct DimensionState
    {
        TrackingMode trackingMode = lastNotePlayedOnChannel;
        std::array<juce::MPEValue, 16> lastValueReceivedOnChannel;
        juce::MPEValue juce::MPENote::*value = nullptr;
    };

    void add (const juce::MPENote& note) noexcept;
    void remove (juce::MPENote* note) noexcept;
    juce::MPENote* find (int midiChannel, int midiNoteNumber) noexcept;
    juce::MPENote* findTracked (int midiChannel, TrackingMode mode) noexcept;
    juce::MPENote* findLastPlayed (int midiChannel) noexcept;

    void updateDimension (int midiChannel, DimensionState& dimension, juce::MPEValue value);
    void updateDimensionMaster (bool isLowerZone, DimensionState& dimension, juce::MPEValue value);
    void updateDimensionForNote (juce::MPENote& note, DimensionState& dimension, juce::MPEValue value);
    void notifyDimensionChanged (const juce::MPENote& note, const DimensionState& dimension);
    void updateNoteTotalPitchbend (juce::MPENote& note) const;
    juce::MPEValue initialValueForNewNote (int midiChannel, const DimensionState& dimension) noexcept;
    void handleSustainOrSostenuto (int midiChannel, bool isDown, bool isSostenuto);
    void releaseNotesOf (const juce::MidiMessage& resetMessage);
    void released (juce::MPENote& note);

    std::array<juce::MPENote, maxNotes> notes;
    int numNotes = 0;
    juce::MPEInstrument::Listener* noteListener = nullptr;
    DimensionState pitchbendDimension, pressureDimension, timbreDimension;
    std::array<bool, 16> isMemberChannelSustained {};
    LegacySettings legacy;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FixedMPEInstrument)
};

} // namespace Zel::Audio
