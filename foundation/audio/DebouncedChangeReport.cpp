/*
 * Sends the debounced host notification. report() disarms an atomic flag, so only the first report
 * of a burst is kept. It stores that report's details as a bit mask and then either posts an async
 * job at once (message thread) or sets a waiting flag for the 10 ms timer to pick up. The async
 * job and the timer both clear the waiting flag before running, so each accepted report runs once.
 * runReport re-arms the flag, which opens the next burst.
 */
#include "DebouncedChangeReport.h"
#include "foundation/events/MessageThread.h"

namespace Zel::Audio
{

namespace
{
    constexpr int collectIntervalMs = 10;

    enum DetailBits
    {
        latencyBit = 1,
        parameterInfoBit = 2,
        programBit = 4,
        nonParameterStateBit = 8
    };
} // namespace

DebouncedChangeReport::DebouncedChangeReport (juce::AudioProcessor& processorToTell, juce::AudioParameterBool& parameterToToggle)
    : processor (processorToTell)
    , toggle (parameterToToggle)
{
    // Each accepted report overwrites this mask before anything reads it.
    pendingDetails = toMask (ChangeDetails().withNonParameterStateChanged (true));
}

DebouncedChangeReport::~DebouncedChangeReport()
{
    stopTimer();
    cancelPendingUpdate();
}

void DebouncedChangeReport::report (juce::AudioProcessor* source, const ChangeDetails& details)
{
    if (source == nullptr || source->isNonRealtime() || source->isSuspended())
        return;

    // Only the caller that disarms the report posts it: a burst yields one report.
    auto expected = true;

    if (! armed.compare_exchange_strong (expected, false))
        return;

    pendingDetails = toMask (details);

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // A report that cannot be posted is dropped, and the flag is re-armed so later reports are
        // not blocked for good.
        if (! Zel::canPostMessages())
        {
            armed = true;
            return;
        }

        // Set before posting, because handleAsyncUpdate only runs the report when it finds this
        // flag set.
        waiting = true;
        triggerAsyncUpdate();
        return;
    }

    // Only atomics from here: this may be the audio thread.
    if (! collecting.load())
    {
        armed = true;
        return;
    }

    // Left for timerCallback, which finds it within about 10 ms.
    waiting = true;
}

void DebouncedChangeReport::setCollectingOffThreadReports (bool shouldCollect)
{
    if (shouldCollect)
    {
        collecting = true;
        startTimer (collectIntervalMs);
        return;
    }

    // The timer stops first, so a waiting report is run either by the posted job below or not at
    // all.
    stopTimer();
    collecting = false;

    if (waiting.load() && Zel::canPostMessages())
        triggerAsyncUpdate();
}

void DebouncedChangeReport::handleAsyncUpdate()
{
    // exchange(false) lets only one of the async job and the timer run a given report. For
    // example, a report handed over by setCollectingOffThreadReports(false) while a tick is
    // pending runs once.
    if (waiting.exchange (false))
        runReport();
}

void DebouncedChangeReport::timerCallback()
{
    if (waiting.exchange (false))
        runReport();
}

void DebouncedChangeReport::runReport()
{
    if (! processor.isNonRealtime() && ! processor.isSuspended())
    {
        processor.updateHostDisplay (fromMask (pendingDetails.load()));
        toggle.setValueNotifyingHost (toggle.get() ? 0.0f : 1.0f);
    }

    // Re-armed even when the processor went offline or was suspended, so that a dropped report
    // does not silence later ones.
    armed = true;
}


int DebouncedChangeReport::toMask (const ChangeDetails& d)
{
    // Example: latency and program changed give 1 | 4 = 5; fromMask(5) restores exactly those two
    // flags.
    return (d.latencyChanged ? latencyBit : 0) | (d.parameterInfoChanged ? parameterInfoBit : 0) | (d.programChanged ? programBit : 0) | (d.nonParameterStateChanged ? nonParameterStateBit : 0);
}

juce::AudioProcessorListener::ChangeDetails DebouncedChangeReport::fromMask (int mask)
{
    return ChangeDetails()
        .withLatencyChanged ((mask & latencyBit) != 0)
        .withParameterInfoChanged ((mask & parameterInfoBit) != 0)
        .withProgramChanged ((mask & programBit) != 0)
        .withNonParameterStateChanged ((mask & nonParameterStateBit) != 0);
}

} // namespace Zel::Audio
