#pragma once

#include <juce_core/juce_core.h>

/** The longest a test waits for something that a working product does (a
    file, a message, a state, a window): a safety net against a hang only, far
    above any normal duration even on a machine busy with other work. A wait
    that runs this long means the awaited event never came.
*/
constexpr int hangLimitMs = 2 * 60 * 1000;

/** Polls the condition, without running any messages, until it holds or
    timeoutMs has passed. For threads whose message queue must stay untouched
    (or that have none). False on timeout.
*/
template <typename Condition>
bool pollUntil (Condition&& condition, int timeoutMs = hangLimitMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return condition();

        juce::Thread::sleep (1);
    }

    return true;
}
