#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Zel::Audio
{

/** A voice of an MPESynth. JUCE keeps a voice's note protected for its own
    synthesiser class; these calls let MPESynth hand notes to its voices.
    Audio thread, inside the synthesiser's render.
*/
class MPESynthVoice : public juce::MPESynthesiserVoice
{
public:
    MPESynthVoice() = default;
    ~MPESynthVoice() override = default;

    /** Takes a copy of the note, stamps the voice and calls noteStarted(). */
    void startNote (const juce::MPENote& note, juce::uint32 stamp);

    /** Replaces the voice's note by a newer copy of the same note. */
    void updateNote (const juce::MPENote& note) noexcept { currentlyPlayingNote = note; }

    /** Frees the voice at once. */
    void freeVoice() noexcept;

    /** True while the voice plays the note with this ID (the synthesiser asks
        this for every voice at every change of a note, so it reads the note
        in place).
    */
    bool isPlayingNote (juce::uint16 noteID) const
    {
        return currentlyPlayingNote.noteID == noteID && isActive();
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPESynthVoice)
};

} // namespace Zel::Audio
