/*
 * Holds one lazily created, process-wide SharedTimer whose ticks fire its CallbackList, plus
 * TimerCallback, a timer that runs one stored function.
 */
#include "SharedTimer.h"

#include <atomic>

namespace Zel::Events
{

namespace
{
    juce::CriticalSection& holderLock()
    {
        static juce::CriticalSection cs;
        return cs;
    }

    std::atomic<SharedTimer*> instancePtr { nullptr };
    // Set while the constructor runs: a nested getInstance on the same thread, which the reentrant
    // lock lets in, returns null instead of constructing a second timer.
    bool constructing = false;
}

SharedTimer::SharedTimer()
{
    startTimer (intervalMs);
}

SharedTimer::~SharedTimer()
{
    stopTimer();

    {
        const juce::ScopedLock sl (holderLock());

        auto* self = this;
        // Clears the pointer only while it still points at this instance.
        instancePtr.compare_exchange_strong (self, nullptr);
    }

    // Records destroyed after the timer then no longer call into its freed list.
    list.detachAll();
}

SharedTimer* SharedTimer::getInstance()
{
    // The unlocked load serves the common case; the locked check below keeps creation to one
    // instance.
    if (auto* existing = instancePtr.load())
        return existing;

    const juce::ScopedLock sl (holderLock());

    if (instancePtr.load() == nullptr)
    {
        if (constructing)
            return nullptr;

        constructing = true;
        instancePtr = new SharedTimer();
        constructing = false;
    }

    return instancePtr.load();
}

void SharedTimer::addCallback (ScopedCallback& record, const std::function<void()>& f)
{
    record.callback = f;

    // With no instance, the callback is stored but never subscribed.
    if (auto* timer = getInstance())
        timer->list.add (record);
}

void SharedTimer::timerCallback()
{
    list.callAll();
}

//==============================================================================
TimerCallback::TimerCallback (std::function<void()> f)
    : function (std::move (f))
{
    startTimer (defaultIntervalMs);
}

void TimerCallback::timerCallback()
{
    function();
}

} // namespace Zel::Events
