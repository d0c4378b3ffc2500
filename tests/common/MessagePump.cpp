#include "MessagePump.h"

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
