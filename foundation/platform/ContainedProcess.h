#pragma once

#include <juce_core/juce_core.h>

namespace Zel::Platform
{

/** A child program held on a short leash, for running foreign code that may
    hang, fork or signal its own process group: the child and everything it
    starts live in a group of their own (Linux: a process group, with a
    parent-death signal; Windows: a job object that ends when its last handle
    closes), which is ended as a whole when the child is done, killed, or when
    this process dies. The child's standard output is a pipe that this object
    collects; its standard input and error go nowhere.

    One thread at a time (the owner's); destroying it kills what still runs.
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
        ends. True once it has ended; then its group has been ended too, the
        child reaped, and getExit() tells how it ended.
    */
    bool waitForEnd (int timeoutMs);

    /** Ends the child and every process of its group at once, and reaps it. */
    void kill();

    struct Exit
    {
        bool ended = false;    ///< the child has ended and was reaped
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

    /** The child's process id, 0 when none was started. */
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
