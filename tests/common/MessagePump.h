#pragma once

#include <functional>

/** Message-thread helpers for tests: the test's main thread is JUCE's message
    thread (see TestMain.cpp).
*/
namespace MessagePump
{

/** Runs this thread's message queue until done() holds or timeoutMs have
    passed. Returns done(). Message thread only.
*/
bool runUntil (const std::function<bool()>& done, int timeoutMs = 5000);

/** Runs job on a thread of its own while this thread keeps running its message
    queue, as a host's thread calls a plug-in whose message thread is idle.
    Returns once job has finished.
*/
void runElsewhere (const std::function<void()>& job);

/** Runs job on a thread of its own while this thread runs no messages at all,
    as when the message thread is busy. Returns once job has finished.
*/
void runElsewhereWhileBusy (const std::function<void()>& job);

} // namespace MessagePump
