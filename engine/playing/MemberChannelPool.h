#pragma once

#include <array>
#include <cstddef>

/** The MPE member channels 2..16 as a pool: each note that REAL TIME starts
    takes the lowest free one. Channel 1, the MPE master channel, is handed out
    only when all fifteen are taken, and is never marked.

    Plain audio-thread state with no MIDI of its own, kept apart from the voices
    that use it (as JUCE keeps MPEChannelAssigner apart from MPEInstrument).
*/
class MemberChannelPool
{
public:
    static constexpr int masterChannel = 1;
    static constexpr int firstMemberChannel = 2;
    static constexpr int lastMemberChannel = 16;

    /** The lowest free member channel, now marked in use; the master channel
        (unmarked) when every member channel is in use.
    */
    int takeLowestFree() noexcept;

    /** Marks a channel (limited to 1..16) as taken by a voice. */
    void markInUse (int channel) noexcept;

    /** Frees a channel (limited to 1..16). */
    void release (int channel) noexcept;

    void releaseAll() noexcept;

    bool isInUse (int channel) const noexcept;

private:
    static std::size_t indexOf (int channel) noexcept;

    std::array<bool, 16> inUse {}; // index channel - 1
};
