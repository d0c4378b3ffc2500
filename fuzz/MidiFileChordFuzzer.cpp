// Feeds arbitrary bytes to the chord slots' MIDI-file reading as a dropped
// file's content: the chord that comes out has at most 15 distinct notes 0..127.
#include "gui/editor/slots/MidiFileChord.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream stream (data, size, false);
    std::vector<int> pitches;
    MidiFileChord::addNotes (stream, pitches);

    if ((int) pitches.size() > MidiFileChord::maxNotes)
        std::abort();

    for (auto p : pitches)
        if (p < 0 || p > 127 || std::count (pitches.begin(), pitches.end(), p) != 1)
            std::abort();

    return 0;
}
