#include "MessagePump.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

namespace juce
{
// JUCE's own message pump (juce_events).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace MessagePump
{

bool runUntil (const std::function<bool()>& done, int timeoutMs)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::yield();
    }

    return true;
}

void runElsewhere (const std::function<void()>& job)
{
    std::atomic<bool> finished { false };
    std::thread thread ([&] {
        job();
        finished = true;
    });

    runUntil ([&] { return finished.load(); }, 60000);
    thread.join();
}

void runElsewhereWhileBusy (const std::function<void()>& job)
{
    std::thread (job).join();
}

} // namespace MessagePump
