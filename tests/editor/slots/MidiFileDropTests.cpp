/*
 * Tests dropping MIDI files onto a chord holder and reading notes from raw streams with
 * MidiFileChord::addNotes. DropFolder writes real standard MIDI files, or arbitrary bytes, into a
 * fresh temporary folder. Each case drops a list of paths on slot 5, then either finds the chord
 * replaced, the slot edited and the table changed, or finds everything exactly as it was.
 */
#include "editor/slots/SlotsFixture.h"
#include "gui/editor/slots/MidiFileChord.h"

namespace
{
/** A temporary folder for dropped files, removed with the object. */
struct DropFolder
{
    // Both constructor and destructor act on the folder chosen in the member initialiser, so the
    // files live only as long as this object.
    DropFolder() { folder.createDirectory(); }
    ~DropFolder() { folder.deleteRecursively(); }

    /** A one-track (or more) standard MIDI file written by JUCE. */
    juce::String write (const juce::String& name, const std::vector<std::vector<std::pair<int, int>>>& tracks)
    {
        juce::MidiFile midi;
        // The tick rate only has to be valid, because the tests read which pitches appear and not
        // their timing.
        midi.setTicksPerQuarterNote (96);

        for (auto& notes : tracks)
        {
            juce::MidiMessageSequence track;
            double t = 0.0;

            for (auto [note, velocity] : notes)
            {
                // The channel is derived from the note number, which spreads the notes over all 16
                // channels.
                track.addEvent (juce::MidiMessage::noteOn (1 + note % 16, note, (juce::uint8) velocity), t);
                // Each note lasts 10 ticks and the next one starts 20 ticks after it, so no two
                // notes overlap.
                track.addEvent (juce::MidiMessage::noteOff (1 + note % 16, note), t + 10.0);
                t += 20.0;
            }

            // Links each note-on to its note-off before the track is added to the file.
            track.updateMatchedPairs();
            midi.addTrack (track);
        }

        auto file = folder.getChildFile (name);
        juce::FileOutputStream out (file);
        midi.writeTo (out);
        return file.getFullPathName();
    }

    juce::String writeBytes (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file.getFullPathName();
    }

    // getNonexistentChildFile picks a new name each time, so fixtures never share or overwrite a
    // folder.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("veltro-drop", {}, false);
};

// Pairs every note number with the same velocity; a velocity of 0 is used to build a file that
// holds only silent notes.
std::vector<std::pair<int, int>> notes (std::initializer_list<int> numbers, int velocity = 100)
{
    std::vector<std::pair<int, int>> result;

    for (auto n : numbers)
        result.push_back ({ n, velocity });

    return result;
}

std::vector<int> range (int from, int count)
{
    std::vector<int> result;

    for (int i = 0; i < count; ++i)
        result.push_back (from + i);

    return result;
}
} // namespace

TEST_F (SlotsFixture, DroppedMidiFilesBecomeTheSlotsChord)
{
    DropFolder drop;
    std::vector<std::pair<int, int>> twenty;

    // Twenty pitches from 40 to 59; keeping the last 15 leaves 45 to 59, which is range (45, 15).
    for (int n = 40; n < 60; ++n)
        twenty.push_back ({ n, 90 });

    const auto twentyPitches = drop.write ("twenty.mid", { twenty });
    // The repeated 60 and the unsorted order show that the result is sorted and holds each pitch
    // once.
    const auto triad = drop.write ("triad.MIDI", { notes ({ 67, 60, 64, 60 }) });
    const auto twoTracks = drop.write ("two.midi", { notes ({ 72 }), notes ({ 48, 72 }) });
    const auto bass = drop.write ("bass.MID", { notes ({ 36 }) });
    const auto mixedCase = drop.write ("mixed.Mid", { notes ({ 61 }) });
    const auto silent = drop.write ("silent.mid", { notes ({ 62, 66 }, 0) });
    const auto garbage = drop.writeBytes ("garbage.mid", juce::MemoryBlock ("MThd not really a midi file", 27));
    juce::MemoryBlock truncatedBytes;
    juce::File (triad).loadFileAsData (truncatedBytes);
    // Cutting 6 bytes from the end leaves the file incomplete.
    truncatedBytes.setSize (truncatedBytes.getSize() - 6);
    const auto truncated = drop.writeBytes ("truncated.mid", truncatedBytes);

    // Valid files that JUCE reads whole but reports as failed: two bytes after
    // the last track, or a chunk of a kind it does not know.
    juce::MemoryBlock triadBytes;
    juce::File (triad).loadFileAsData (triadBytes);
    auto trailingBytes = triadBytes;
    trailingBytes.append ("\0\0", 2);
    const auto trailing = drop.writeBytes ("trailing.mid", trailingBytes);
    auto extraChunkBytes = triadBytes;
    extraChunkBytes.append ("XFIH\0\0\0\4abcd", 12);
    const auto extraChunk = drop.writeBytes ("extra.mid", extraChunkBytes);
    // A directory with a .mid name checks that a MIDI-looking extension alone is not enough.
    drop.folder.getChildFile ("folder.mid").createDirectory();
    const auto folderPath = drop.folder.getChildFile ("folder.mid").getFullPathName();

    struct Case
    {
        const char* name;
        juce::StringArray files;
        std::vector<int> chord; // empty: the slot stays as it was
    };

    const Case cases[] = {
        { "20 pitches keep the last 15", { twentyPitches }, range (45, 15) },
        { "distinct pitches, sorted", { triad }, { 60, 64, 67 } },
        { "every track", { twoTracks }, { 48, 72 } },
        { "two files pool their pitches", { triad, bass }, { 36, 60, 64, 67 } },
        { "extension in mixed case", { mixedCase }, {} },
        { "only velocity 0", { silent }, {} },
        { "not a MIDI file", { garbage }, {} },
        { "cut short", { truncated }, {} },
        { "trailing bytes", { trailing }, { 60, 64, 67 } },
        { "an extra chunk", { extraChunk }, { 60, 64, 67 } },
        { "a folder", { folderPath }, {} },
        { "missing", { drop.folder.getChildFile ("gone.mid").getFullPathName() }, {} },
        { "a relative path", { "triad.mid" }, {} },
        { "skipped files and a good one", { mixedCase, garbage, bass }, { 36 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The slot is reset to the same two notes before every case, so an ignored drop can be
        // recognised exactly.
        store (5, { 50, 53 });
        edited.set (0);
        // The table's change count is read here so a rejected drop can be shown to leave it
        // untouched.
        const auto changes = table.changeCount;

        // The holder accepts every one of these lists, good or bad, so any rejection has to happen
        // inside filesDropped.
        EXPECT_TRUE (holder (5).isInterestedInFileDrag (c.files));
        holder (5).filesDropped (c.files, 10, 10);

        if (c.chord.empty())
        {
            EXPECT_EQ (notesOf (5), (std::vector<int> { 50, 53 }));
            EXPECT_EQ (edited.get(), 0);
            EXPECT_EQ (table.changeCount, changes);
        }
        else
        {
            EXPECT_EQ (notesOf (5), c.chord);
            EXPECT_EQ (edited.get(), 5);
            EXPECT_GT (table.changeCount, changes);
            EXPECT_TRUE (table.slotAt (5).chordName.isNotEmpty()) << "the drop is announced and named";
        }
    }
}

TEST (MidiFileChord, ReadsStreamsWithoutTrustingThem)
{
    // Headers that promise more than the data holds give nothing.
    const unsigned char lyingHeader[] = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0x7f, 0xff, 0, 96,
                                          'M', 'T', 'r', 'k', 0x7f, 0xff, 0xff, 0xff, 0x00, 0x90, 60, 100 };
    juce::MemoryInputStream stream (lyingHeader, sizeof (lyingHeader), false);
    // The starting 1 shows whether a rejected stream appends anything to, or clears, the caller's
    // vector.
    std::vector<int> pitches { 1 };
    MidiFileChord::addNotes (stream, pitches);
    EXPECT_EQ (pitches, (std::vector<int> { 1 }));

    // Found by the fuzzer: a note-on whose note byte has its top bit set (220).
    const unsigned char highNoteByte[] = { 0x4d, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x02, 0x00, 0x60,
                                           0x4d, 0x54, 0x72, 0x64, 0x00, 0x00, 0x00, 0x1c, 0x00, 0xff, 0x51, 0x03, 0x07, 0xa1,
                                           0x00, 0x01, 0x00, 0x00, 0x20, 0x30, 0x5a, 0x93, 0x00, 0x83, 0x30, 0x00, 0x00, 0xf0,
                                           0x03, 0x01, 0x02, 0xf7, 0x00, 0xff, 0x2f, 0x00, 0x4d, 0x54, 0x72, 0x6b, 0x00, 0x00,
                                           0x00, 0x10, 0x00, 0x99, 0xdc, 0x80, 0xf5, 0x76, 0xdb, 0xff, 0xff, 0x5c, 0x26, 0x00,
                                           0x00, 0xff, 0x2f, 0x00 };
    juce::MemoryInputStream high (highNoteByte, sizeof (highNoteByte), false);
    std::vector<int> found;
    MidiFileChord::addNotes (high, found);

    // Whatever this stream yields, every pitch must stay within 0 to 127.
    for (auto p : found)
        EXPECT_TRUE (p >= 0 && p <= 127) << p;

    // An empty stream must leave the earlier contents unchanged.
    juce::MemoryInputStream empty (nullptr, 0, false);
    MidiFileChord::addNotes (empty, pitches);
    EXPECT_EQ (pitches, (std::vector<int> { 1 }));
}
