#include "gui/editor/slots/MidiFileChord.h"

#include <algorithm>

namespace MidiFileChord
{

bool isMidiFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    const auto extension = file.getFileExtension();
    return extension == ".mid" || extension == ".midi" || extension == ".MID" || extension == ".MIDI";
}

void addNotes (const juce::MidiFile& file, std::vector<int>& pitches)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);

        if (track == nullptr)
            continue;

        for (const auto* event : *track)
        {
            const auto& m = event->message;

            if (! m.isNoteOn())
                continue;

            const auto pitch = m.getNoteNumber();

            // A damaged file can carry a data byte with its top bit set: no note.
            if (pitch < 0 || pitch > 127)
                continue;

            if (std::find (pitches.begin(), pitches.end(), pitch) != pitches.end())
                continue;

            if ((int) pitches.size() >= maxNotes)
                pitches.erase (pitches.begin());

            pitches.push_back (pitch);
        }
    }
}

void addNotes (juce::InputStream& stream, std::vector<int>& pitches)
{
    juce::MidiFile file;

    // JUCE reports failure also for valid files with trailing bytes or a chunk
    // of another kind; what it did read is used. A file it cannot read at all
    // holds no tracks and gives nothing.
    file.readFrom (stream);
    addNotes (file, pitches);
}

std::vector<int> readChord (const juce::StringArray& paths)
{
    std::vector<int> pitches;

    for (auto& path : paths)
    {
        if (! juce::File::isAbsolutePath (path))
            continue;

        const juce::File file (path);

        if (! isMidiFile (file))
            continue;

        juce::FileInputStream stream (file);

        if (stream.openedOk())
            addNotes (stream, pitches);
    }

    std::sort (pitches.begin(), pitches.end());
    return pitches;
}

} // namespace MidiFileChord
