/*
 * The audio-thread methods append kind-tagged integer records under the PendingRecords lock.
 * drainTo, on the message thread, turns each record into a line through describe and puts the
 * lines in front of the monitor text.
 */
#include "TextLog.h"
#include "MonitorText.h"

namespace Zel::Midi
{

TextLog::TextLog() = default;

void TextLog::add (Kind kind, const int* values, int count) noexcept
{
    // The lock is held only for this append.
    const juce::ScopedLock sl (records.getLock());
    records.appendLocked (kind, values, count);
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
    juce::StringArray lines;

    // The visitor runs after the audio lock is released; a record that describes to an empty line
    // is skipped.
    records.drain ([&lines] (Kind kind, const int* values, int count) {
        auto line = describe (kind, values, count);

        if (line.isNotEmpty())
            lines.add (std::move (line));
    });

    MonitorText::prependLines (text, lines);
}

juce::String TextLog::describe (Kind kind, const int* values, int count)
{
    // A missing value reads as 0, e.g. guiNoteOn with count 1 shows velocity 0.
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

    // Reached only for a Kind outside the listed enumerators.
    return {};
}

} // namespace Zel::Midi
