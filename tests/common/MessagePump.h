#pragma once

#include "HangLimit.h"

#include <juce_events/juce_events.h>

#include <functional>

/** Running the message thread's queue by hand, for tests whose thread is the
    message thread: posted jobs, async updates and JUCE's own timers run inside
    these calls. The tests have no modal loops.
*/
namespace MessagePump
{
/** Runs every message posted so far, and those they post in turn, without waiting. */
void runPending();

/** Says on the error stream that a wait of timeoutMs ran out: at the hang
    limit, that the awaited event never came.
*/
void reportExpiredWait (int timeoutMs);

/** Runs messages until the condition holds or the time has passed (for work
    that JUCE's hosting delivers from its own timers). The default time is the
    hang limit; a wait that runs out says so on the error stream. False on
    timeout.
*/
template <typename Condition>
bool runUntil (Condition&& condition, int timeoutMs = hangLimitMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
        {
            reportExpiredWait (timeoutMs);
            return false;
        }

        runPending();
        juce::Thread::sleep (1);
    }

    return true;
}

/** Runs job on a thread of its own while this thread keeps running its
    queue, as a host's thread calls a plug-in whose message thread is idle.
    Returns once job has finished.
*/
void runElsewhere (const std::function<void()>& job);

/** Runs job on a thread of its own while this thread runs no messages at
    all, as when the message thread is busy. Returns once job has finished.
*/
void runElsewhereWhileBusy (const std::function<void()>& job);
}
