#include "../ContainedProcess.h"
#include "ArgumentVector.h"
#include "ChildReaper.h"
#include "ContainedChild.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Zel::Platform
{

namespace
{
    /** Writes to a file descriptor that this stream owns. */
    class DescriptorOutputStream : public juce::OutputStream
    {
    public:
        explicit DescriptorOutputStream (int fd)
            : descriptor (fd)
        {
        }

        ~DescriptorOutputStream() override { ::close (descriptor); }

        void flush() override {}
        juce::int64 getPosition() override { return position; }
        bool setPosition (juce::int64) override { return false; }

        bool write (const void* data, size_t size) override
        {
            auto* bytes = static_cast<const char*> (data);

            while (size > 0)
            {
                const auto written = ::write (descriptor, bytes, size);

                if (written < 0 && errno == EINTR)
                    continue;

                if (written <= 0)
                    return false;

                bytes += written;
                size -= (size_t) written;
                position += written;
            }

            return true;
        }

    private:
        int descriptor;
        juce::int64 position = 0;
    };

    void closeIfOpen (int& fd)
    {
        if (fd >= 0)
            ::close (fd);

        fd = -1;
    }

    /** A pipe whose ends close with it unless taken. */
    struct Pipe
    {
        int readEnd = -1;
        int writeEnd = -1;
        int error = 0; ///< why it could not be made

        Pipe()
        {
            int ends[2];

            if (pipe2 (ends, O_CLOEXEC) == 0)
            {
                readEnd = ends[0];
                writeEnd = ends[1];
            }
            else
            {
                error = errno;
            }
        }

        ~Pipe()
        {
            closeIfOpen (readEnd);
            closeIfOpen (writeEnd);
        }

        bool isOpen() const noexcept { return readEnd >= 0; }

        static int take (int& end) noexcept
        {
            const auto taken = end;
            end = -1;
            return taken;
        }
    };
    /** The errors by which the kernel refuses namespaces: not allowed (a
        security module may say either), not known to it, or their limit used
        up (EUSERS before Linux 4.9). Only these run a child without them.
    */
    bool refusesNamespaces (int error) noexcept
    {
        return error == EPERM || error == EACCES || error == EINVAL || error == ENOSYS || error == ENOSPC || error == EUSERS;
    }

    /** A want of memory or processes at the moment, which may pass. */
    bool isPassingShortage (int error) noexcept
    {
        return error == EAGAIN || error == ENOMEM;
    }

    /** A start that the system's shortage held up is tried this often in all,
        the pause before each try twice the one before.
    */
    constexpr int startAttempts = 6;
    constexpr int firstPauseMs = 20;
} // namespace

struct ContainedProcess::Native
{
    pid_t pid = 0;
    bool inNamespaces = false;
    int outputPipe = -1;
    /** Readable once the child has ended (pidfd_open); -1 where the kernel has none. */
    int endSignal = -1;
    /** The examined program's wait status, from the namespace's init. */
    int statusPipe = -1;

    enum class Launch
    {
        started,
        noNamespaces, ///< the kernel refuses them: to be started without
        shortage,     ///< short of memory or processes just now: to be tried again
        failed
    };

    /** Starts the child, in new namespaces or not; on failure, error says why
        and nothing is left running.
    */
    Launch launch (ArgumentVector& argv, bool withNamespaces, juce::String& error)
    {
        auto capabilities = ContainedChild::Capabilities::ofThisProcess();
        Pipe output, execReport, status, goAhead;
        const auto nowhere = ::open ("/dev/null", O_RDWR | O_CLOEXEC);
        const auto nowhereError = errno;

        const auto failed = [&] (const juce::String& why, int cause) {
            if (nowhere >= 0)
                ::close (nowhere);

            error = why + ": " + juce::String (std::strerror (cause));
            return isPassingShortage (cause) ? Launch::shortage : Launch::failed;
        };

        for (auto* pipe : { &output, &execReport, &status, &goAhead })
            if (! pipe->isOpen())
                return failed ("No pipe for a child process", pipe->error);

        if (nowhere < 0)
            return failed ("No /dev/null for a child process", nowhereError);

        const ContainedChild::Plan plan { argv.get(), &capabilities, nowhere, output.writeEnd, execReport.writeEnd, status.writeEnd, goAhead.readEnd };
        const auto parent = getpid();
        pid_t child = -1;

        if (withNamespaces)
        {
            child = ContainedChild::rawFork (CLONE_NEWUSER | CLONE_NEWPID);

            if (child < 0)
            {
                const auto cause = errno;

                if (! refusesNamespaces (cause))
                    return failed ("No child process could be made", cause);

                ::close (nowhere);
                return Launch::noNamespaces;
            }

            if (child == 0)
                ContainedChild::runNamespaceInit (plan);
        }
        else
        {
            ChildReaper::adoptWhatChildrenLeave();
            child = fork();

            if (child < 0)
                return failed ("No child process could be made", errno);

            if (child == 0)
                ContainedChild::runDirectChild (plan, parent);
        }

        ChildReaper::started (child);
        ::close (nowhere);
        closeIfOpen (output.writeEnd);
        closeIfOpen (execReport.writeEnd);
        closeIfOpen (status.writeEnd);
        closeIfOpen (goAhead.readEnd);

        if (withNamespaces)
        {
            const auto mappingError = ContainedChild::mapIdsToThemselves (child);

            if (mappingError == 0)
            {
                [[maybe_unused]] auto written = ::write (goAhead.writeEnd, "x", 1);
            }

            closeIfOpen (goAhead.writeEnd);

            if (mappingError != 0)
            {
                ::kill (child, SIGKILL);
                ChildReaper::collect (child);

                if (refusesNamespaces (mappingError))
                    return Launch::noNamespaces;

                error = "The ids of a child's namespace could not be set: " + juce::String (std::strerror (mappingError));
                return isPassingShortage (mappingError) ? Launch::shortage : Launch::failed;
            }
        }

        int execError = 0;
        ssize_t got;

        while ((got = ::read (execReport.readEnd, &execError, sizeof (execError))) < 0 && errno == EINTR)
        {
        }

        if (got != 0)
        {
            ::kill (child, SIGKILL);
            ChildReaper::collect (child);

            // A negative error: the namespace's set-up failed. Where the kernel
            // refused what it needs (a security module may), the program runs
            // without namespaces; any other failure is no reason to.
            const auto setUpFailed = got == (ssize_t) sizeof (execError) && execError < 0;
            const auto cause = got != (ssize_t) sizeof (execError) ? EIO : setUpFailed ? -execError : execError;

            if (withNamespaces && setUpFailed && refusesNamespaces (cause))
                return Launch::noNamespaces;

            error = std::strerror (cause);
            return isPassingShortage (cause) ? Launch::shortage : Launch::failed;
        }

        pid = child;
        inNamespaces = withNamespaces;
        outputPipe = Pipe::take (output.readEnd);
        fcntl (outputPipe, F_SETFL, fcntl (outputPipe, F_GETFL) | O_NONBLOCK);

        if (withNamespaces)
        {
            statusPipe = Pipe::take (status.readEnd);
            fcntl (statusPipe, F_SETFL, fcntl (statusPipe, F_GETFL) | O_NONBLOCK);
        }

#ifdef SYS_pidfd_open
        endSignal = (int) syscall (SYS_pidfd_open, pid, 0);
#endif
        return Launch::started;
    }

    /** True once the examined program has ended; then ended says how. Never blocks. */
    bool hasEnded (Exit& ended)
    {
        int status = 0;

        // The namespace's init relays the program's status before it ends.
        if (statusPipe >= 0 && ::read (statusPipe, &status, sizeof (status)) == (ssize_t) sizeof (status))
        {
            ended = { true, WIFEXITED (status), WIFEXITED (status) ? WEXITSTATUS (status) : -1 };
            return true;
        }

        // Looked at without reaping, so that its group stays addressable until ended.
        siginfo_t info {};

        if (waitid (P_PID, (id_t) pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != pid)
            return false;

        // An init that ended by itself wrote the status first.
        if (statusPipe >= 0 && ::read (statusPipe, &status, sizeof (status)) == (ssize_t) sizeof (status))
            ended = { true, WIFEXITED (status), WIFEXITED (status) ? WEXITSTATUS (status) : -1 };
        else
            ended = { true, info.si_code == CLD_EXITED, info.si_code == CLD_EXITED ? info.si_status : -1 };

        return true;
    }
};

ContainedProcess::ContainedProcess()
    : native (std::make_unique<Native>())
{
}

ContainedProcess::~ContainedProcess()
{
    kill();
}

int ContainedProcess::getProcessId() const noexcept
{
    return (int) native->pid;
}

bool ContainedProcess::start (const juce::StringArray& arguments)
{
    jassert (native->pid == 0);
    startError = {};

    if (arguments.isEmpty() || ! juce::File::isAbsolutePath (arguments[0]))
    {
        startError = "No program to start.";
        return false;
    }

    ArgumentVector argv (arguments);
    juce::String error;
    shortOfResources = false;

    for (int attempt = 1, pauseMs = firstPauseMs;; ++attempt, pauseMs *= 2)
    {
        auto launched = native->launch (argv, true, error);

        // Only where the kernel refuses namespaces (or any more of them), without them.
        if (launched == Native::Launch::noNamespaces)
        {
            ChildReaper::endAdopted();
            launched = native->launch (argv, false, error);
        }

        if (launched == Native::Launch::started)
        {
            exit = {};
            return true;
        }

        // A shortage that may pass: tried again, never given up for a weaker leash.
        shortOfResources = launched == Native::Launch::shortage;

        if (! shortOfResources || attempt == startAttempts)
            break;

        juce::Thread::sleep (pauseMs);
    }

    startError = "\"" + arguments[0] + "\" could not be started: " + error;
    return false;
}

bool ContainedProcess::waitForEnd (int timeoutMs)
{
    if (native->pid == 0)
        return exit.ended;

    // The child's end is looked at again at least this often while it is quiet.
    constexpr int endPollMs = 10;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    for (;;)
    {
        // Read first: a child blocked on a full pipe would never end.
        readAvailableOutput();
        Exit ended;

        if (native->hasEnded (ended))
        {
            // Whatever it wrote before it ended is in the pipe by now.
            readAvailableOutput();
            exit = ended;
            kill();
            return true;
        }

        const auto remaining = deadline - juce::Time::getMillisecondCounterHiRes();

        if (remaining <= 0)
            return false;

        const auto wait = (int) juce::jmin (remaining, (double) endPollMs) + 1;
        // Woken by output or by the child's end, whichever comes first.
        pollfd watched[] = { { native->outputPipe, POLLIN, 0 }, { native->endSignal, POLLIN, 0 }, { native->statusPipe, POLLIN, 0 } };
        poll (watched, 3, wait);
    }
}

void ContainedProcess::readAvailableOutput()
{
    char buffer[16384];

    while (native->outputPipe >= 0)
    {
        const auto got = ::read (native->outputPipe, buffer, sizeof (buffer));

        if (got > 0)
            append (buffer, (size_t) got);
        else if (got == 0)
            closeIfOpen (native->outputPipe); // every writer has closed it
        else if (errno != EINTR)
            return; // nothing more for now
    }
}

void ContainedProcess::kill()
{
    if (native->pid == 0)
        return;

    // A child that had ended keeps the status it ended with.
    if (! exit.ended && ! native->hasEnded (exit))
        exit = { true, false, -1 };

    // Its whole group and session end with it (in namespaces, everything in
    // them ends with their init); reaped later if it cannot be at once.
    ::kill (-native->pid, SIGKILL);
    ::kill (native->pid, SIGKILL);
    ChildReaper::collect (native->pid);

    if (! native->inNamespaces)
        ChildReaper::endAdopted();

    closeIfOpen (native->outputPipe);
    closeIfOpen (native->endSignal);
    closeIfOpen (native->statusPipe);
    native->pid = 0;
}

std::unique_ptr<juce::OutputStream> takeStandardOutputForReports()
{
    // Far above the small numbers that foreign code writes to when it takes a
    // descriptor for its own (or for one it inherited): its stray bytes stay
    // out of the report. Anywhere from 3 where the limit is lower.
    constexpr int reportDescriptor = 512;
    auto channel = fcntl (STDOUT_FILENO, F_DUPFD_CLOEXEC, reportDescriptor);

    if (channel < 0)
        channel = fcntl (STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);

    if (channel < 0)
        return nullptr;

    // Whatever the loaded code prints goes nowhere, not into the report.
    const auto nowhere = ::open ("/dev/null", O_WRONLY | O_CLOEXEC);

    if (nowhere < 0 || dup2 (nowhere, STDOUT_FILENO) < 0)
    {
        if (nowhere >= 0)
            ::close (nowhere);

        ::close (channel);
        return nullptr;
    }

    ::close (nowhere);
    // A parent that stopped reading must not kill this process with SIGPIPE mid-report.
    signal (SIGPIPE, SIG_IGN);
    return std::make_unique<DescriptorOutputStream> (channel);
}

} // namespace Zel::Platform
