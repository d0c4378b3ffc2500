#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace Zel::Audio
{

/** Tells a processor's host, debounced, that state outside its parameters has
    changed: a burst of reports yields one updateHostDisplay, with the details
    of the burst's first report, and one toggle of a bool parameter (hosts that
    ignore updateHostDisplay see the toggle and mark the project changed).

    report() may be called on any thread, the audio thread included. On the
    message thread it posts a job at once. Off it, it only stores atomics,
    which a 10 ms message-thread timer collects while off-thread collection is
    switched on: posting from there would allocate and take the message
    queue's lock. While collection is off, such reports are dropped.

    Nothing is reported for a source that renders offline or is suspended; the
    posted job checks the processor again and drops the report when it has
    meanwhile gone offline or been suspended, re-arming in every case.
*/
class DebouncedChangeReport : private juce::AsyncUpdater,
                              private juce::Timer
{
public:
    using ChangeDetails = juce::AudioProcessorListener::ChangeDetails;

    /** processor: the one whose host is told. toggle: the parameter that each
        report flips. Both must outlive this object.
    */
    DebouncedChangeReport (juce::AudioProcessor& processor, juce::AudioParameterBool& toggle);
    ~DebouncedChangeReport() override;

    /** Any thread; never allocates or waits. source is the processor whose
        change it is (the owner itself, or a processor it hosts); a null source
        reports nothing.
    */
    void report (juce::AudioProcessor* source, const ChangeDetails& details);

    /** Message thread (or the owner's destructor). Switches the collection of
        reports made off the message thread on or off. Switching it off hands a
        report that was waiting for the timer to a posted job, so it is not lost.
    */
    void setCollectingOffThreadReports (bool shouldCollect);

    /** False from the moment a report is accepted until its job has run. */
    bool isArmed() const noexcept { return armed.load(); }

private:
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void runReport();
    static int toMask (const ChangeDetails& details);
    static ChangeDetails fromMask (int mask);

    juce::AudioProcessor& processor;
    juce::AudioParameterBool& toggle;

    std::atomic<bool> armed { true };
    std::atomic<bool> waiting { false }; // accepted, not yet run
    std::atomic<bool> collecting { false };
    std::atomic<int> pendingDetails { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DebouncedChangeReport)
};

} // namespace Zel::Audio
