/*
 * Rebuilds monitor text with the new lines, newest first, in front of as much of the old text as
 * still fits under maxLines.
 */
#include "MonitorText.h"

namespace Zel::Midi
{

void MonitorText::prependLines (juce::String& text, const juce::StringArray& linesOldestFirst)
{
    const auto numNew = linesOldestFirst.size();

    if (numNew == 0)
        return;

    // With maxLines 2000, 5 new lines leave room for 1995 old lines; 2500 new lines keep only the
    // newest 2000 and no old text.
    const auto numKeptNew = juce::jmin (numNew, maxLines);
    const auto oldLinesKept = maxLines - numKeptNew;

    // How much of the old text fits under the cap: up to the end of its
    // oldLinesKept-th line.
    auto keepAllOld = false;
    auto oldEnd = 0;

    if (oldLinesKept > 0)
    {
        auto p = text.getCharPointer();
        auto index = 0;
        auto linesSeen = 0;
        keepAllOld = true;

        while (! p.isEmpty())
        {
            const auto c = p.getAndAdvance();
            ++index;

            // Stops just after the oldLinesKept-th newline. If the text has fewer newlines, the
            // loop runs out and keepAllOld stays true.
            if (c == '\n' && ++linesSeen == oldLinesKept)
            {
                keepAllOld = p.isEmpty();
                oldEnd = index;
                break;
            }
        }
    }

    juce::MemoryOutputStream out;

    // Walks from the last, newest line downwards and stops after numKeptNew lines.
    for (int i = numNew; --i >= numNew - numKeptNew;)
    {
        out << linesOldestFirst[i];
        out << "\n";
    }

    auto result = out.toUTF8();

    if (keepAllOld)
        result += text;
    else if (oldEnd > 0)
        result += text.substring (0, oldEnd);

    text = std::move (result);
}

} // namespace Zel::Midi
