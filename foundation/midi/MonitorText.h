#pragma once

#include <juce_core/juce_core.h>

namespace Zel::Midi
{

/** The text that a monitor view shows: newest line first, every line ended by
    "\n", and no more than maxLines lines, so that a long-open monitor costs no
    more than a new one. Message thread.
*/
struct MonitorText
{
    static constexpr int maxLines = 2000;

    /** Puts the lines (given oldest first) in front of text, newest first, then
        drops the oldest lines beyond maxLines. No lines leave text unchanged.
    */
    static void prependLines (juce::String& text, const juce::StringArray& linesOldestFirst);
};

} // namespace Zel::Midi
