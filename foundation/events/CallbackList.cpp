/*
 * Keeps a lock-guarded list of subscription records that it does not own. A new record waits in
 * pendingAdds until applyPending merges it, and applyPending also removes the null slots that
 * removals leave; callAll merges both before and after its pass. Each record gets a remover
 * closure bound to this list, which the record's destructor runs. detachAll swaps those closures
 * for no-ops, so records destroyed after the list touch nothing.
 */
#include "CallbackList.h"

#include <algorithm>

namespace Zel::Events
{

ScopedCallback::ScopedCallback()
    : remover ([] {})
    , callback ([] {})
{
}

ScopedCallback::~ScopedCallback()
{
    callback = [] {};
    remover();
}

//==============================================================================
CallbackList::~CallbackList()
{
    detachAll();
}

void CallbackList::add (ScopedCallback& record)
{
    const juce::ScopedLock sl (lock);
    // Captures the record's address, so the record must stay where it is while subscribed.
    record.remover = [this, r = &record] { remove (*r); };
    pendingAdds.push_back (&record);
}

void CallbackList::remove (ScopedCallback& record)
{
    const juce::ScopedLock sl (lock);

    // Nulling rather than erasing keeps a running callAll's indices valid.
    for (auto& slot : callbacks)
        if (slot == &record)
            slot = nullptr;

    // Walks backwards so each erase leaves the unvisited indices unchanged; every duplicate entry
    // is removed.
    for (auto i = pendingAdds.size(); i > 0; --i)
        if (pendingAdds[i - 1] == &record)
            pendingAdds.erase (pendingAdds.begin() + (std::ptrdiff_t) (i - 1));
}

void CallbackList::callAll()
{
    {
        const juce::ScopedLock sl (lock);

        if (callbacks.empty() && pendingAdds.empty())
            return;
    }

    applyPending();

    {
        const juce::ScopedLock sl (lock);

        // Indexing (rather than iterators over a cached record) lets a callback
        // remove itself or a later record: its slot turns null and is skipped.
        const auto count = callbacks.size();

        // The count is taken once; adds made during the pass go to pendingAdds, and the lock is
        // reentrant, so callbacks can call add or remove.
        for (size_t i = 0; i < count; ++i)
        {
            if (auto* record = callbacks[i])
            {
                // A callback may destroy its own record, and with it the stored
                // function, while running: run a copy instead.
                auto toCall = record->callback;
                toCall();
            }
        }
    }

    // Merges records added during the pass and removes the slots emptied during it.
    applyPending();
}

void CallbackList::detachAll()
{
    const juce::ScopedLock sl (lock);

    for (auto* record : callbacks)
        if (record != nullptr)
            record->remover = [] {};

    for (auto* record : pendingAdds)
        record->remover = [] {};

    callbacks.clear();
    pendingAdds.clear();
}

int CallbackList::getNumRecords() const
{
    const juce::ScopedLock sl (lock);
    const auto live = std::count_if (callbacks.begin(), callbacks.end(), [] (auto* r) { return r != nullptr; });
    return (int) live + (int) pendingAdds.size();
}

void CallbackList::applyPending()
{
    const juce::ScopedLock sl (lock);

    // Removes slots emptied by remove(); the find below means a record added twice is called only
    // once.
    callbacks.erase (std::remove (callbacks.begin(), callbacks.end(), nullptr), callbacks.end());

    for (auto* record : pendingAdds)
        if (std::find (callbacks.begin(), callbacks.end(), record) == callbacks.end())
            callbacks.push_back (record);

    pendingAdds.clear();
}

} // namespace Zel::Events
