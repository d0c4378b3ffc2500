#include "ContainedChild.h"
#include "ForkedChild.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Zel::Platform::ContainedChild
{

namespace
{
    /** 0 once written, else why not. */
    int writeProcFile (pid_t pid, const char* name, const juce::String& text)
    {
        const auto path = "/proc/" + juce::String (pid) + "/" + name;
        const auto fd = ::open (path.toRawUTF8(), O_WRONLY | O_CLOEXEC);

        if (fd < 0)
            return errno;

        const auto bytes = text.toStdString();
        const auto written = ::write (fd, bytes.data(), bytes.size());
        const auto error = written == (ssize_t) bytes.size() ? 0 : written < 0 ? errno : EIO;
        ::close (fd);
        return error;
    }

    /** Standard input and error from kept[0], output to kept[1]; both then closed. */
    void takeStandardStreams (const int* kept) noexcept
    {
        dup2 (kept[0], STDIN_FILENO);
        dup2 (kept[1], STDOUT_FILENO);
        dup2 (kept[0], STDERR_FILENO);
        ::close (kept[0]);
        ::close (kept[1]);
    }

    /** The namespace's set-up failed: reported as a negative errno, so that
        the parent starts the program without namespaces instead.
    */
    [[noreturn]] void reportSetUpFailure (int execReport) noexcept
    {
        const int error = -(errno != 0 ? errno : EPERM);
        [[maybe_unused]] auto written = ::write (execReport, &error, sizeof (error));
        _exit (127);
    }

    [[noreturn]] void execOrReport (char* const* argv, int execReport) noexcept
    {
        execv (argv[0], argv);
        const int error = errno;
        [[maybe_unused]] auto written = ::write (execReport, &error, sizeof (error));
        _exit (127);
    }
} // namespace

pid_t rawFork (unsigned long flags) noexcept
{
    return (pid_t) syscall (SYS_clone, flags | SIGCHLD, nullptr, nullptr, nullptr, nullptr);
}

Capabilities Capabilities::ofThisProcess()
{
    Capabilities c;
    c.known = syscall (SYS_capget, &c.header, c.sets) == 0;

    for (int cap = 0; cap < 64; ++cap)
        if (prctl (PR_CAPBSET_READ, cap) == 1)
            c.bounding |= juce::uint64 (1) << cap;

    return c;
}

bool Capabilities::restore() noexcept
{
    for (int cap = 0; cap < 64; ++cap)
        if ((bounding & (juce::uint64 (1) << cap)) == 0 && prctl (PR_CAPBSET_READ, cap) == 1
            && prctl (PR_CAPBSET_DROP, cap) != 0)
            return false;

    header.pid = 0;
    return known && syscall (SYS_capset, &header, sets) == 0;
}

int mapIdsToThemselves (pid_t pid)
{
    const juce::String everyId ("0 0 4294967295\n");
    const auto uid = juce::String ((juce::int64) geteuid());
    const auto gid = juce::String ((juce::int64) getegid());

    // Every id where this process may map them, else its own only.
    if (writeProcFile (pid, "uid_map", everyId) != 0)
        if (const auto error = writeProcFile (pid, "uid_map", uid + " " + uid + " 1\n"); error != 0)
            return error;

    if (writeProcFile (pid, "gid_map", everyId) == 0)
        return 0;

    if (const auto error = writeProcFile (pid, "setgroups", "deny"); error != 0)
        return error;

    return writeProcFile (pid, "gid_map", gid + " " + gid + " 1\n");
}

[[noreturn]] void runNamespaceInit (const Plan& plan) noexcept
{
    // Dies with the thread that started it; the go-ahead below comes only from a parent alive after this.
    prctl (PR_SET_PDEATHSIG, SIGKILL);
    // No terminal, and a group of its own: one signalled from inside reaches nothing outside.
    setsid();

    int kept[] = { plan.nowhere, plan.output, plan.execReport, plan.status, plan.goAhead };

    if (! ForkedChild::keepOnly (kept, 5))
        reportSetUpFailure (kept[2]);

    char go = 0;
    ssize_t got;

    while ((got = ::read (kept[4], &go, 1)) < 0 && errno == EINTR)
    {
    }

    ::close (kept[4]);

    // No go-ahead: the parent could not map the ids (it starts the program
    // without namespaces then), or it is gone.
    if (got != 1)
        _exit (127);

    if (! plan.capabilities->restore())
        reportSetUpFailure (kept[2]);

    ForkedChild::resetSignals();
    takeStandardStreams (kept);

    const auto program = rawFork (0);

    if (program == 0)
        execOrReport (plan.argv, kept[2]);

    if (program < 0)
        reportSetUpFailure (kept[2]);

    // The parent reads the report's end once the program runs.
    ::close (kept[2]);
    ::close (STDIN_FILENO);
    ::close (STDOUT_FILENO);
    ::close (STDERR_FILENO);

    for (;;)
    {
        int status = 0;
        const auto ended = waitpid (-1, &status, __WALL);

        if (ended == program)
        {
            [[maybe_unused]] auto written = ::write (kept[3], &status, sizeof (status));
            // Ending ends everything still running in the namespace.
            _exit (0);
        }

        if (ended < 0 && errno != EINTR)
            _exit (127);
    }
}

[[noreturn]] void runDirectChild (const Plan& plan, pid_t parent) noexcept
{
    // Dies with the thread that started it; if the parent is already gone, at once.
    prctl (PR_SET_PDEATHSIG, SIGKILL);

    if (getppid() != parent)
        _exit (127);

    // A group of its own: a plug-in signalling "its" group reaches only this child and what it started.
    setsid();

    int kept[] = { plan.nowhere, plan.output, plan.execReport };

    if (! ForkedChild::keepOnly (kept, 3))
    {
        const int error = errno;
        [[maybe_unused]] auto written = ::write (kept[2], &error, sizeof (error));
        _exit (127);
    }

    ForkedChild::resetSignals();
    takeStandardStreams (kept);
    execOrReport (plan.argv, kept[2]);
}

} // namespace Zel::Platform::ContainedChild
