#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The chord that dropped standard MIDI files give a chord slot: the distinct
    pitches of the note-ons (velocity above 0) of every track, on any channel,
    at most 15 (the earliest dropped first).
*/
namespace MidiFileChord
{
constexpr int maxNotes = 15;

/** An existing file (not a folder) named ".mid", ".midi", ".MID" or ".MIDI", exactly. */
bool isMidiFile (const juce::File& file);

/** Adds the pitches of the note-ons of every track in order to pitches
    (kept in order of arrival, distinct, at most maxNotes).
*/
void addNotes (const juce::MidiFile& file, std::vector<int>& pitches);

/** Reads a MIDI file from the stream and adds the notes of what could be read. */
void addNotes (juce::InputStream& stream, std::vector<int>& pitches);

/** The chord of the files at these paths, in the order given, sorted
    ascending; empty when no file yields a note. Paths that are not MIDI
    files are skipped.
*/
std::vector<int> readChord (const juce::StringArray& paths);
}
