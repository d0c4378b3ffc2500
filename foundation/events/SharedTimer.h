#pragma once

#include "CallbackList.h"

#include <juce_events/juce_events.h>

namespace Zel::Events
{

/** One process-wide 10 ms message-thread timer that fires a CallbackList.
    Every polling and animation hook of the views subscribes here instead of
    running a timer of its own. Created on first use, deleted at framework
    shutdown; the processor never creates it.
*/
class SharedTimer : private juce::Timer,
                    public juce::DeletedAtShutdown
{
public:
    SharedTimer();
    ~SharedTimer() override;

    /** Null only for a call made from inside the instance's own construction. */
    static SharedTimer* getInstance();

    /** Stores a copy of f in the record and subscribes it to the shared list. */
    static void addCallback (ScopedCallback& record, const std::function<void()>& f);

    /** One tick, as the timer would run it (tests drive ticks through this). */
    void tick() { timerCallback(); }

    CallbackList& getList() noexcept { return list; }

    static constexpr int intervalMs = 10;

private:
    void timerCallback() override;

    CallbackList list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedTimer)
};

/** A plain message-thread timer that runs one function (every 33 ms by default). */
class TimerCallback : public juce::Timer
{
public:
    /** Stores the function without starting; the owner starts the timer. */
    TimerCallback() = default;

    /** Stores the function and starts at 33 ms. */
    explicit TimerCallback (std::function<void()> f);

    std::function<void()> function;

    void timerCallback() override;

    static constexpr int defaultIntervalMs = 33;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimerCallback)
};

} // namespace Zel::Events
