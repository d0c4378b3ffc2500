#pragma once

#include "MidiProcessorBase.h"
#include "PendingRecords.h"

#include <atomic>
#include <vector>

namespace Zel::Midi::Processors
{

/** Records the MIDI of each block so that a monitor can show it as text.

    The audio side only copies each event's bytes into fixed records of a list
    whose room is reserved at construction; it never formats and never
    allocates. Events that find the list full are counted and dropped. The
    message thread's drainTo() swaps the pending events out under the lock
    (which is all the time the audio thread can ever wait for) and formats them
    after releasing it.
*/
class TextLogger : public MidiProcessorBase
{
public:
    /** Room for the events logged between two drains. */
    static constexpr int maxPendingEvents = 16384;
    static constexpr int maxPendingBytes = 65536;

    TextLogger();
    ~TextLogger() override = default;

    /** Audio thread: appends a copy of every event of the buffer, in order,
        stamped with its sample position.
    */
    void process (const juce::MidiBuffer& buffer) override;

    /** Message thread: puts one line per pending event in front of text, newest
        first, keeps no more than MonitorText::maxLines lines, and empties the
        pending list. Nothing pending leaves text unchanged.
    */
    void drainTo (juce::String& text);

    /** One line describing the message, in the monitor's format. */
    static juce::String describe (const juce::MidiMessage& message);

    /** Events dropped so far because the pending list was full. */
    int getNumDropped() const noexcept { return events.getNumDropped(); }

private:
    /** Each event: its sample position and its bytes. */
    PendingRecords<int, juce::uint8> events { maxPendingEvents, maxPendingBytes };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextLogger)
};

} // namespace Zel::Midi::Processors
