/*
 * Keeps one flag per channel, indexed by channel minus one. takeLowestFree scans 2 to 16 upward,
 * and the other methods read or set single flags.
 */
#include "engine/playing/MemberChannelPool.h"

#include <juce_core/juce_core.h>

std::size_t MemberChannelPool::indexOf (int channel) noexcept
{
    // Out-of-range channels are clamped first, so channel 0 reads flag 0 and channel 20 reads flag
    // 15.
    return (size_t) (juce::jlimit (1, 16, channel) - 1);
}

int MemberChannelPool::takeLowestFree() noexcept
{
    for (int channel = firstMemberChannel; channel <= lastMemberChannel; ++channel)
    {
        if (! inUse[indexOf (channel)])
        {
            inUse[indexOf (channel)] = true;
            return channel;
        }
    }

    return masterChannel;
}

void MemberChannelPool::markInUse (int channel) noexcept
{
    inUse[indexOf (channel)] = true;
}

void MemberChannelPool::release (int channel) noexcept
{
    inUse[indexOf (channel)] = false;
}

void MemberChannelPool::releaseAll() noexcept
{
    inUse.fill (false);
}

bool MemberChannelPool::isInUse (int channel) const noexcept
{
    return inUse[indexOf (channel)];
}
