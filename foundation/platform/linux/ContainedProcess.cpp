#include "../ContainedProcess.h"
#include "ArgumentVector.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
} // namespace

struct ContainedProcess::Native
{
    pid_t pid = 0;
    int outputPipe = -1;
    /** Readable once the child has ended (pidfd_open); -1 where the kernel has none. */
    int endSignal = -1;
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

    sigset_t noneBlocked;
    sigemptyset (&noneBlocked);

    int outputEnds[2] = { -1, -1 };
    // A failed exec reports its errno here; a successful one closes it (close-on-exec).
    int execReport[2] = { -1, -1 };
    int nowhere = ::open ("/dev/null", O_RDWR | O_CLOEXEC);

    const auto fail = [&] (const juce::String& why) {
        closeIfOpen (outputEnds[0]);
        closeIfOpen (outputEnds[1]);
        closeIfOpen (execReport[0]);
        closeIfOpen (execReport[1]);
        closeIfOpen (nowhere);
        startError = why;
        return false;
    };

    if (nowhere < 0 || pipe2 (outputEnds, O_CLOEXEC) != 0 || pipe2 (execReport, O_CLOEXEC) != 0)
        return fail ("No pipe or /dev/null for a child process: " + juce::String (std::strerror (errno)));

    const auto parent = getpid();
    const auto pid = fork();

    if (pid < 0)
        return fail ("No child process could be made: " + juce::String (std::strerror (errno)));

    if (pid == 0)
    {
        // A group of its own: a plug-in signalling "its" group reaches only
        // the child and what it started, never this process.
        setpgid (0, 0);
        // Dies with the thread that started it; if the parent is already gone, at once.
        prctl (PR_SET_PDEATHSIG, SIGKILL);

        if (getppid() != parent)
            _exit (127);

        sigprocmask (SIG_SETMASK, &noneBlocked, nullptr);
        dup2 (nowhere, STDIN_FILENO);
        dup2 (outputEnds[1], STDOUT_FILENO);
        dup2 (nowhere, STDERR_FILENO);
        execv (argv.get()[0], argv.get());

        const int error = errno;
        [[maybe_unused]] auto written = ::write (execReport[1], &error, sizeof (error));
        _exit (127);
    }

    // Also from this side, so that the group exists before anything is killed.
    setpgid (pid, pid);
    closeIfOpen (outputEnds[1]);
    closeIfOpen (execReport[1]);
    closeIfOpen (nowhere);

    int execError = 0;
    ssize_t got;

    while ((got = ::read (execReport[0], &execError, sizeof (execError))) < 0 && errno == EINTR)
    {
    }

    closeIfOpen (execReport[0]);

    if (got != 0)
    {
        ::kill (-pid, SIGKILL);

        while (waitpid (pid, nullptr, 0) < 0 && errno == EINTR)
        {
        }

        return fail ("\"" + arguments[0] + "\" could not be started: " + juce::String (std::strerror (got > 0 ? execError : EIO)));
    }

    fcntl (outputEnds[0], F_SETFL, fcntl (outputEnds[0], F_GETFL) | O_NONBLOCK);
    native->pid = pid;
    native->outputPipe = outputEnds[0];
#ifdef SYS_pidfd_open
    native->endSignal = (int) syscall (SYS_pidfd_open, pid, 0);
#endif
    exit = {};
    return true;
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

        // Looked at without reaping, so that its group stays addressable until ended.
        siginfo_t info {};

        if (waitid (P_PID, (id_t) native->pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == native->pid)
        {
            // Whatever it wrote before it ended is in the pipe by now.
            readAvailableOutput();
            kill();
            return true;
        }

        const auto remaining = deadline - juce::Time::getMillisecondCounterHiRes();

        if (remaining <= 0)
            return false;

        const auto wait = (int) juce::jmin (remaining, (double) endPollMs) + 1;
        // Woken by output or by the child's end, whichever comes first.
        pollfd watched[] = { { native->outputPipe, POLLIN, 0 }, { native->endSignal, POLLIN, 0 } };

        if (native->outputPipe >= 0 || native->endSignal >= 0)
            poll (watched, 2, wait);
        else
            juce::Thread::sleep (wait);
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

    // The child may have forked: its whole group ends, not only the child.
    ::kill (-native->pid, SIGKILL);
    ::kill (native->pid, SIGKILL);

    int status = 0;
    pid_t reaped;

    while ((reaped = waitpid (native->pid, &status, 0)) < 0 && errno == EINTR)
    {
    }

    // A child that had ended keeps the status it ended with.
    exit.returned = reaped == native->pid && WIFEXITED (status);
    exit.code = exit.returned ? WEXITSTATUS (status) : -1;
    exit.ended = true;
    closeIfOpen (native->outputPipe);
    closeIfOpen (native->endSignal);
    native->pid = 0;
}

std::unique_ptr<juce::OutputStream> takeStandardOutputForReports()
{
    const auto channel = fcntl (STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);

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
