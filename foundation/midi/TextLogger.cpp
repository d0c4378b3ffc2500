#include "TextLogger.h"
#include "MonitorText.h"

namespace Zel::Midi::Processors
{

void TextLogger::Batch::reserve()
{
    records.reserve ((size_t) maxPendingEvents);
    bytes.reserve ((size_t) maxPendingBytes);
}

void TextLogger::Batch::clear() noexcept
{
    records.clear();
    bytes.clear();
}

TextLogger::TextLogger()
{
    pending.reserve();
    draining.reserve();
}

void TextLogger::process (const juce::MidiBuffer& buffer)
{
    const juce::ScopedLock sl (lock);

    for (const auto metadata : buffer)
    {
        const auto size = metadata.numBytes;

        if (size <= 0)
            continue;

        // Both vectors stay within the room reserved for them, so appending never allocates.
        if ((int) pending.records.size() >= maxPendingEvents
            || (int) pending.bytes.size() + size > maxPendingBytes)
        {
            dropped.fetch_add (1);
            continue;
        }

        pending.records.push_back ({ metadata.samplePosition, (int) pending.bytes.size(), size });
        pending.bytes.insert (pending.bytes.end(), metadata.data, metadata.data + size);
    }
}

void TextLogger::drainTo (juce::String& text)
{
    const juce::ScopedLock dl (drainLock);

    {
        const juce::ScopedLock sl (lock);
        std::swap (pending, draining);
    }

    juce::StringArray lines;
    lines.ensureStorageAllocated ((int) draining.records.size());

    for (const auto& record : draining.records)
    {
        const juce::MidiMessage message (draining.bytes.data() + record.offset, record.size,
                                         (double) record.samplePosition);
        auto line = describe (message);

        if (line.isNotEmpty())
            lines.add (std::move (line));
    }

    draining.clear();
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
    if (status >= 0x80 && status < 0xf0
        && size < juce::MidiMessage::getMessageLengthFromFirstByte ((juce::uint8) status))
        return hexLine();

    const auto channel = juce::String (message.getChannel());
    const auto noteName = [&] { return juce::MidiMessage::getMidiNoteName (message.getNoteNumber(), true, true, 3); };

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

        if (controller == 123 || controller == 120)
            return "[All notes off][Channel] " + channel;
    }

    if (status == 0xff)
        return "[Meta event]";

    if (! message.isController())
        return hexLine();

    return "[CC] " + juce::String (message.getControllerNumber()) + " [value] "
           + juce::String (message.getControllerValue()) + " [Channel] " + channel;
}

} // namespace Zel::Midi::Processors
