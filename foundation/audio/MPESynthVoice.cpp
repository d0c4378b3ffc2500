/*
 * Passes notes from MPESynth into a voice and frees the voice by clearing its note.
 */
#include "MPESynthVoice.h"

namespace Zel::Audio
{

void MPESynthVoice::startNote (const juce::MPENote& note, juce::uint32 stamp)
{
    currentlyPlayingNote = note;
    noteOnTime = stamp;
    noteStarted();
}

void MPESynthVoice::freeVoice() noexcept
{
    clearCurrentNote();
}

} // namespace Zel::Audio
