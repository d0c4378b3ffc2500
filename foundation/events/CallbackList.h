#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <vector>

namespace Zel::Events
{

class CallbackList;

/** One subscription to a CallbackList. It unsubscribes itself when destroyed,
    so owners never unregister by hand. Registered by address: neither copied
    nor moved while subscribed.
*/
struct ScopedCallback
{
    ScopedCallback();
    ~ScopedCallback();

    std::function<void()> remover;
    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE (ScopedCallback)
};

/** A lock-guarded list of subscriptions that its owner fires when something
    happens to it. Subscriptions added during a pass take part from the next
    pass; removal during a pass only leaves a null slot, so the walked vector
    never moves. The list does not own its records.
*/
class CallbackList
{
public:
    CallbackList() = default;
    ~CallbackList();

    /** The record takes part from the next call pass on. */
    void add (ScopedCallback& record);

    /** Safe for a record that is not in the list. */
    void remove (ScopedCallback& record);

    /** One call pass. A callback must not call callAll on the list calling it. */
    void callAll();

    /** Forgets every record, so that their later destruction no longer touches this list. */
    void detachAll();

    /** Records subscribed now (those added during a pass included). */
    int getNumRecords() const;

private:
    void applyPending();

    juce::CriticalSection lock;
    std::vector<ScopedCallback*> callbacks;
    std::vector<ScopedCallback*> pendingAdds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CallbackList)
};

} // namespace Zel::Events
