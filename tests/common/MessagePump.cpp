#include "MessagePump.h"

#include <atomic>
#include <iostream>
#include <thread>

namespace juce
{
// JUCE's own step of the message loop (defined in juce_events for each platform).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

void MessagePump::runPending()
{
    // Rounds, so that jobs posted by jobs run too; bounded, so a job that keeps
    // reposting itself cannot hang a test.
    for (int round = 0; round < 20; ++round)
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
}

void MessagePump::reportExpiredWait (int timeoutMs)
{
    std::cerr << "Gave up waiting after " << timeoutMs / 1000.0 << " s"
              << (timeoutMs >= hangLimitMs ? ": the awaited event never came (a hang, not a slow machine)" : "")
              << std::endl;
}

void MessagePump::runElsewhere (const std::function<void()>& job)
{
    std::atomic<bool> finished { false };
    std::thread thread ([&] {
        job();
        finished = true;
    });

    runUntil ([&] { return finished.load(); });
    thread.join();
}

void MessagePump::runElsewhereWhileBusy (const std::function<void()>& job)
{
    std::thread (job).join();
}
