#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <vector>

/** A MIDI event as one readable line, "sample kind channel data...":
    "0 on 2 60 100", "0 off 2 60 0", "0 cc 1 64 127", "5 pb 3 8192" (the 14-bit
    bend), "9 other" for any other kind.
*/
inline std::string describeMidi (const juce::MidiMessageMetadata& meta)
{
    const auto* d = meta.data;
    const auto pos = std::to_string (meta.samplePosition) + " ";
    const auto ch = std::to_string ((d[0] & 0x0f) + 1);

    switch (d[0] & 0xf0)
    {
        case 0x90: return pos + "on " + ch + " " + std::to_string (d[1]) + " " + std::to_string (d[2]);
        case 0x80: return pos + "off " + ch + " " + std::to_string (d[1]) + " " + std::to_string (d[2]);
        case 0xb0: return pos + "cc " + ch + " " + std::to_string (d[1]) + " " + std::to_string (d[2]);
        case 0xe0: return pos + "pb " + ch + " " + std::to_string (d[1] + 128 * d[2]);
        default: return pos + "other";
    }
}

/** Every event of a buffer as a line, in the buffer's order. */
inline std::vector<std::string> describeMidi (const juce::MidiBuffer& midi)
{
    std::vector<std::string> lines;

    for (const auto meta : midi)
        lines.push_back (describeMidi (meta));

    return lines;
}
