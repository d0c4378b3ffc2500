#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own step of the message loop (defined in juce_events for each platform).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/** Running the message thread's work by hand in tests (the test's main thread
    is the message thread).
*/
namespace TestMessages
{

/** Runs every message already posted, and those they post in turn, without waiting. */
inline void dispatchPending (int maxMessages = 10000)
{
    for (int i = 0; i < maxMessages && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** Runs messages until the condition holds, for work that another thread or
    process finishes (a preset refresh, a started program). False when it still
    does not hold after timeoutMs; between rounds the thread yields for 1 ms.
*/
template <typename Condition>
bool pumpUntil (Condition&& condition, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        dispatchPending();

        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (1);
    }
}

} // namespace TestMessages
