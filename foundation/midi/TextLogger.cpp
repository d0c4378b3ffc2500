/*
 * process, on the audio thread, copies each event's sample position and bytes into PendingRecords
 * under its lock. drainTo, on the message thread, rebuilds each event as a MidiMessage, formats it
 * with describe and puts the lines in front of the monitor text.
 */
#include "TextLogger.h"
#include "MonitorText.h"
#include "NoteNames.h"

namespace Zel::Midi::Processors
{

TextLogger::TextLogger() = default;

void TextLogger::process (const juce::MidiBuffer& buffer)
{
    const juce::ScopedLock sl (events.getLock());

    // Events with no bytes are not recorded.
    for (const auto metadata : buffer)
        if (metadata.numBytes > 0)
            events.appendLocked (metadata.samplePosition, metadata.data, metadata.numBytes);
}

void TextLogger::drainTo (juce::String& text)
{
    juce::StringArray lines;

    events.drain ([&lines] (int samplePosition, const juce::uint8* bytes, int size) {
        // The sample position becomes the message's timestamp.
        auto line = describe (juce::MidiMessage (bytes, size, (double) samplePosition));

        if (line.isNotEmpty())
            lines.add (std::move (line));
    });

    MonitorText::prependLines (text, lines);
}

juce::String TextLogger::describe (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();

    if (size <= 0)
        return {};

    const auto hexLine = [&] { return juce::String::toHexString (data, size, 1); };
    const auto status = (int) data[0];

    // A channel message cut short carries no values to show: show its bytes.
    if (status >= 0x80 && status < 0xf0 && size < juce::MidiMessage::getMessageLengthFromFirstByte ((juce::uint8) status))
        return hexLine();

    const auto channel = juce::String (message.getChannel());
    const auto noteName = [&] { return noteNameWithOctave (message.getNoteNumber()); };

    // A note-on with velocity 0 fails this test but passes the next, so it is shown as Note Off.
    if (message.isNoteOn (false))
        return "[Note On] " + noteName() + " [Velocity] " + juce::String (message.getVelocity()) + " [Channel] " + channel;

    if (message.isNoteOff (true))
        return "[Note Off] " + noteName() + " [Velocity] " + juce::String (message.getVelocity()) + " [Channel] " + channel;

    if (message.isProgramChange())
        return "[Program Change] " + juce::String (message.getProgramChangeNumber()) + " [Channel] " + channel;

    if (message.isPitchWheel())
        return "[Pitch bend] " + juce::String (message.getPitchWheelValue()) + " [Channel] " + channel;

    if (message.isAftertouch())
        return "[Aftertouch] " + noteName() + ": " + juce::String (message.getAfterTouchValue()) + " [Channel] " + channel;

    if (message.isChannelPressure())
        return "[Channel pressure] " + juce::String (message.getChannelPressureValue()) + " [Channel] " + channel;

    if (message.isController())
    {
        const auto controller = message.getControllerNumber();

        // Controllers 120 and 123 share one label; other controllers go on to the generic CC line.
        if (controller == 123 || controller == 120)
            return "[All notes off][Channel] " + channel;
    }

    // Status 0xff is labelled as a meta event.
    if (status == 0xff)
        return "[Meta event]";

    // Any other non-controller, such as a system message, is shown as hex bytes.
    if (! message.isController())
        return hexLine();

    return "[CC] " + juce::String (message.getControllerNumber()) + " [value] " + juce::String (message.getControllerValue()) + " [Channel] " + channel;
}

} // namespace Zel::Midi::Processors
