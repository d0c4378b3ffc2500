#pragma once

#include "PendingRecords.h"

#include <atomic>
#include <vector>

namespace Zel::Midi
{

/** The chord engine's own lines for the MIDI monitor.

    The audio thread appends fixed records (a kind and a few numbers) to a list
    whose room is reserved at construction: it never builds a string and never
    allocates. The message thread's drainTo() swaps the records out under the
    lock and turns them into text lines after releasing it. Records that find
    the list full are counted and dropped.

    Line formats:
    - pressed:    "[pressed] " then "[" trigger "] " for each trigger, in order
    - guiNoteOn:  "[GUI] [Note On] " note " [Velocity] " velocity
    - guiNoteOff: "[GUI] [Note Off] " note " [Velocity] " velocity
*/
class TextLog
{
public:
    enum class Kind
    {
        pressed,   // values: the held triggers in the order pressed (may be none)
        guiNoteOn, // values: note, velocity
        guiNoteOff // values: note, velocity
    };

    /** Room for the records and their numbers logged between two drains. */
    static constexpr int maxPendingRecords = 4096;
    static constexpr int maxPendingValues = 32768;

    TextLog();

    /** Audio thread: appends one record with count numbers. */
    void add (Kind kind, const int* values, int count) noexcept;

    /** Audio thread: "[pressed] [t1] [t2] ..." for the held triggers. */
    void addPressed (const std::vector<int>& triggers) noexcept;

    /** Audio thread: "[GUI] [Note On] n [Velocity] v" or "[GUI] [Note Off] n [Velocity] v". */
    void addGuiNote (bool isNoteOn, int note, int velocity) noexcept;

    /** Message thread: puts the pending lines in front of text, newest first,
        keeps no more than MonitorText::maxLines lines and empties the list.
        Nothing pending leaves text unchanged.
    */
    void drainTo (juce::String& text);

    /** The line of one record. */
    static juce::String describe (Kind kind, const int* values, int count);

    /** Records dropped so far because the list was full. */
    int getNumDropped() const noexcept { return records.getNumDropped(); }

private:
    PendingRecords<Kind, int> records { maxPendingRecords, maxPendingValues };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextLog)
};

} // namespace Zel::Midi
