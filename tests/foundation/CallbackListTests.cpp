/*
 * Checks that CallbackList calls each added ScopedCallback once per callAll pass, in the order
 * added. Records added during a pass wait for the next one, and the list copes with records
 * destroyed mid-pass or after the list itself. Destroying a record stops its calls. The shared
 * timer singleton is checked to call its subscribers on each tick until their record is destroyed.
 */
#include "foundation/events/CallbackList.h"
#include "foundation/events/SharedTimer.h"

#include <gtest/gtest.h>
#include <memory>

using Zel::Events::CallbackList;
using Zel::Events::ScopedCallback;

namespace
{
// Stores the function in the record, then adds the record to the list.
void subscribe (CallbackList& list, ScopedCallback& record, std::function<void()> f)
{
    record.callback = std::move (f);
    list.add (record);
}
}

TEST (CallbackList, CallsInOrderOfMergingAndAddedRecordsFromTheNextPass)
{
    CallbackList list;
    std::vector<int> calls;
    ScopedCallback a, b, late;

    subscribe (list, a, [&] { calls.push_back (1); });
    subscribe (list, b, [&] {
        calls.push_back (2);

        // True only on the first pass, when calls holds 1 and 2, so late is added once. It runs
        // from the second pass on, giving 1, 2, 1, 2, 3.
        if (calls.size() < 3)
            subscribe (list, late, [&] { calls.push_back (3); });
    });

    list.callAll();
    EXPECT_EQ (calls, (std::vector<int> { 1, 2 }));

    list.callAll();
    EXPECT_EQ (calls, (std::vector<int> { 1, 2, 1, 2, 3 }));
}

TEST (CallbackList, RecordAddedTwiceIsCalledOncePerPass)
{
    CallbackList list;
    int count = 0;
    ScopedCallback a;
    a.callback = [&] { ++count; };
    list.add (a);
    list.add (a);

    // Two adds and two passes give count 2: one call per pass.
    list.callAll();
    list.callAll();
    EXPECT_EQ (count, 2);
}

TEST (CallbackList, CallbackThatDestroysItsOwnRecordIsNotCalledAgain)
{
    CallbackList list;
    int selfCalls = 0, afterCalls = 0;
    auto self = std::make_unique<ScopedCallback>();
    ScopedCallback after;

    // The record is destroyed while its own function runs; the captures are
    // used afterwards on purpose, which must stay valid.
    subscribe (list, *self, [&selfCalls, &self] {
        // Destroys the record while its own function runs; after still runs on both passes.
        self.reset();
        ++selfCalls;
    });
    subscribe (list, after, [&] { ++afterCalls; });

    list.callAll();
    list.callAll();
    EXPECT_EQ (selfCalls, 1);
    EXPECT_EQ (afterCalls, 2);
}

TEST (CallbackList, CallbackThatDestroysALaterRecordPreventsItsCall)
{
    CallbackList list;
    int laterCalls = 0;
    ScopedCallback first;
    auto later = std::make_unique<ScopedCallback>();

    // first runs before later in each pass, so later is gone before its turn and is never called.
    subscribe (list, first, [&] { later.reset(); });
    subscribe (list, *later, [&] { ++laterCalls; });

    list.callAll();
    list.callAll();
    EXPECT_EQ (laterCalls, 0);
}

TEST (CallbackList, RecordsOutlivingTheirListAreDetached)
{
    auto active = std::make_unique<ScopedCallback>();
    auto pending = std::make_unique<ScopedCallback>();

    {
        CallbackList list;
        subscribe (list, *active, [] {});
        // active has taken part in a pass, while pending is added after that pass.
        list.callAll();
        subscribe (list, *pending, [] {});
    }

    // Destroying them after the list must not touch it.
    active.reset();
    pending.reset();
    SUCCEED();
}

TEST (CallbackList, EmptyListAndRemovalOfUnknownRecord)
{
    CallbackList list;
    list.callAll();

    ScopedCallback stranger;
    // Removing a record the list never held must do nothing.
    list.remove (stranger);
    list.callAll();
    SUCCEED();
}

TEST (SharedTimer, EveryTickCallsItsSubscribersOnTheMessageThread)
{
    auto* timer = Zel::Events::SharedTimer::getInstance();
    ASSERT_NE (timer, nullptr);
    // getInstance hands back the same object on each call.
    EXPECT_EQ (timer, Zel::Events::SharedTimer::getInstance());

    int ticks = 0;
    bool onMessageThread = false;

    {
        ScopedCallback record;
        Zel::Events::SharedTimer::addCallback (record, [&] {
            ++ticks;
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        });

        // Ticks are driven by hand; the callback is expected to see the message thread.
        timer->tick();
        timer->tick();
    }

    // The record's scope has closed, so this third tick is not counted and ticks stays 2.
    timer->tick();
    EXPECT_EQ (ticks, 2);
    EXPECT_TRUE (onMessageThread);
}
