#include "TextLog.h"
#include "MonitorText.h"

namespace Zel::Midi
{

void TextLog::Batch::reserve()
{
    records.reserve ((size_t) maxPendingRecords);
    values.reserve ((size_t) maxPendingValues);
}

void TextLog::Batch::clear() noexcept
{
    records.clear();
    values.clear();
}

TextLog::TextLog()
{
    pending.reserve();
    draining.reserve();
}

void TextLog::add (Kind kind, const int* values, int count) noexcept
{
    count = values != nullptr ? juce::jmax (0, count) : 0;

    const juce::ScopedLock sl (lock);

    // Both vectors stay within the room reserved for them, so appending never allocates.
    if ((int) pending.records.size() >= maxPendingRecords
        || (int) pending.values.size() + count > maxPendingValues)
    {
        dropped.fetch_add (1);
        return;
    }

    pending.records.push_back ({ kind, (int) pending.values.size(), count });

    if (count > 0)
        pending.values.insert (pending.values.end(), values, values + count);
}

void TextLog::addPressed (const std::vector<int>& triggers) noexcept
{
    add (Kind::pressed, triggers.data(), (int) triggers.size());
}

void TextLog::addGuiNote (bool isNoteOn, int note, int velocity) noexcept
{
    const int values[] { note, velocity };
    add (isNoteOn ? Kind::guiNoteOn : Kind::guiNoteOff, values, 2);
}

void TextLog::drainTo (juce::String& text)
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
        auto line = describe (record.kind, draining.values.data() + record.offset, record.count);

        if (line.isNotEmpty())
            lines.add (std::move (line));
    }

    draining.clear();
    MonitorText::prependLines (text, lines);
}

juce::String TextLog::describe (Kind kind, const int* values, int count)
{
    const auto value = [&] (int index) { return index < count ? values[index] : 0; };

    switch (kind)
    {
        case Kind::pressed:
        {
            juce::String line ("[pressed] ");

            for (int i = 0; i < count; ++i)
                line << "[" << values[i] << "] ";

            return line;
        }

        case Kind::guiNoteOn:
            return "[GUI] [Note On] " + juce::String (value (0)) + " [Velocity] " + juce::String (value (1));

        case Kind::guiNoteOff:
            return "[GUI] [Note Off] " + juce::String (value (0)) + " [Velocity] " + juce::String (value (1));
    }

    return {};
}

} // namespace Zel::Midi
