#pragma once

#include <juce_core/juce_core.h>

namespace Zel::Platform
{

/** A child program held on a short leash, for running foreign code that may
    hang, fork, leave its group or session, or signal whatever it can reach.
    The child takes nothing of this process along: its standard input and
    error go nowhere, its standard output is a pipe that this object
    collects, and it has no other descriptor (Windows: no other handle).

    Linux: where the kernel allows it, the child runs in a user and PID
    namespace of its own, with this process's ids and rights (a kernel that
    refuses them says so; a want of memory or processes is no refusal, and
    is tried again instead): nothing it
    starts can leave the namespace, which the kernel ends as a whole when the
    child is done or killed, or when this process dies, and it can address no
    process outside it (its parent is the namespace's first process, which
    ignores its signals). Elsewhere it runs in a session of
    its own with a parent-death signal, and this process adopts what it
    leaves behind (a child subreaper) and ends that after each child and at
    exit; then a child can still signal this process, and what escaped its
    session outlives a kill -9 of this process. Windows: a job object that
    ends when its last handle closes.

    One thread at a time (the owner's); destroying it kills what still runs.
    Nothing here waits for a killed child to be reaped: one that cannot be at
    once (stuck in the kernel) is reaped as soon as it can, on a thread of its own.
*/
class ContainedProcess
{
public:
    ContainedProcess();
    ~ContainedProcess();

    /** Starts the program arguments[0] with the other arguments (never through
        a shell). False, with nothing left running, when it could not be started
        (a missing program included); then getStartError() says why.
    */
    bool start (const juce::StringArray& arguments);

    /** Collects the child's output for up to timeoutMs, or until the child
        ends. True once it has ended; then what it started has been killed
        too, and getExit() tells how it ended.
    */
    bool waitForEnd (int timeoutMs);

    /** Ends the child and everything it started at once, without waiting. */
    void kill();

    struct Exit
    {
        bool ended = false;    ///< the child has ended, or was killed
        bool returned = false; ///< it returned from main or called exit (not killed by a signal)
        int code = -1;         ///< its exit status, when it returned
    };

    Exit getExit() const noexcept { return exit; }

    /** What the child wrote to its standard output so far (at most maxOutputBytes). */
    const juce::MemoryBlock& getOutput() const noexcept { return output; }

    /** True when the child wrote more than maxOutputBytes; the rest was dropped. */
    bool outputOverflowed() const noexcept { return overflowed; }

    /** Why the last start failed, in words for the user. */
    juce::String getStartError() const { return startError; }

    /** True when the last start failed only because the system was short of
        memory or processes, even after a few tries over a moment: the
        program may well start later. (Linux; never on Windows.)
    */
    bool wasShortOfResources() const noexcept { return shortOfResources; }

    /** The id of the process this started (in namespaces, their first
        process, whose end ends the child), 0 when none runs.
    */
    int getProcessId() const noexcept;

    /** Far above any report a child is meant to give. */
    static constexpr size_t maxOutputBytes = 16 * 1024 * 1024;

private:
    struct Native;
    std::unique_ptr<Native> native;
    juce::MemoryBlock output;
    bool overflowed = false;
    Exit exit;
    juce::String startError;
    bool shortOfResources = false;

    void append (const void* data, size_t size);
    void readAvailableOutput();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContainedProcess)
};

/** The child's side of ContainedProcess: takes this process's standard output
    as the channel to the parent and sends anything else printed there (by
    foreign code loaded later) nowhere. Call once, early, before loading
    foreign code. Null when there is no usable standard output.
*/
std::unique_ptr<juce::OutputStream> takeStandardOutputForReports();

} // namespace Zel::Platform
