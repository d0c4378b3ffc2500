#pragma once

#include "HangLimit.h"

#include <juce_core/juce_core.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

/** Runs check in a forked copy of the test program (Linux), so that a fault
    that would block for good or fill the memory ends there instead of taking
    the test program with it: the copy may take at most extraBytes of address
    space beyond what the program has now, and is killed at the hang limit.
    check returns what went wrong, empty when nothing did; the answer is that
    text, or why the copy gave none (killed at the hang limit, ended by a
    signal, out of memory). The copy has only the calling thread: check must
    neither wait for other threads nor post to the message queue.
*/
inline juce::String runInForkedCopy (const std::function<juce::String()>& check, size_t extraBytes)
{
    int ends[2];

    if (pipe (ends) != 0)
        return "no pipe";

    const auto pid = fork();

    if (pid < 0)
        return "no fork";

    if (pid == 0)
    {
        ::close (ends[0]);
        long pages = 0;

        if (auto* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld", &pages) != 1)
                pages = 0;

            std::fclose (statm);
        }

        const rlim_t limit = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE) + (rlim_t) extraBytes;
        const rlimit memory { limit, limit };

        if (pages == 0 || setrlimit (RLIMIT_AS, &memory) != 0)
            _exit (3);

        const auto answer = check().toStdString();
        [[maybe_unused]] const auto written = ::write (ends[1], answer.data(), answer.size());
        _exit (0);
    }

    ::close (ends[1]);
    int status = 0;
    const auto ended = pollUntil ([&] { return waitpid (pid, &status, WNOHANG) == pid; });

    if (! ended)
    {
        ::kill (pid, SIGKILL);
        waitpid (pid, &status, 0);
    }

    std::string answer;
    char buffer[4096];
    ssize_t got;

    while ((got = ::read (ends[0], buffer, sizeof (buffer))) > 0)
        answer.append (buffer, (size_t) got);

    ::close (ends[0]);

    if (! ended)
        return "hang: the copy was killed at the hang limit";

    if (WIFSIGNALED (status))
        return "the copy was ended by signal " + juce::String (WTERMSIG (status)) + " (out of memory, or a crash)";

    if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return "the copy could not run the check";

    return juce::String::fromUTF8 (answer.data(), (int) answer.size());
}
