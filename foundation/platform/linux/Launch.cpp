#include "../Platform.h"
#include "../LinkRules.h"
#include "ArgumentVector.h"
#include "ForkedChild.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Zel::Platform
{

namespace
{
    /** The executable that execvp would run for name, searched in PATH; empty when there is none. */
    juce::String findExecutable (const juce::String& name)
    {
        if (name.containsChar ('/'))
            return access (name.toRawUTF8(), X_OK) == 0 ? name : juce::String();

        const auto* path = getenv ("PATH");
        const auto folders = juce::StringArray::fromTokens (path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin", ":", {});

        for (auto& folder : folders)
        {
            if (folder.isEmpty())
                continue;

            const auto candidate = folder.trimCharactersAtEnd ("/") + "/" + name;

            if (access (candidate.toRawUTF8(), X_OK) == 0 && ! juce::File (candidate).isDirectory())
                return candidate;
        }

        return {};
    }

    /** Starts program with an argument vector (no shell ever sees the arguments)
        as a grandchild that the system adopts: the caller waits only for the
        short-lived middle process, so no thread of this library has to reap the
        program later (a plug-in may be unloaded while the program still runs).
        The program takes nothing of the host's along but its environment: its
        standard streams are /dev/null (it outlives the host, and must not hold
        the host's terminal or pipes open), no other descriptor is open, and its
        signals start unblocked at their defaults, in a session of its own.
        False when the program could not be started, exec failures included.
    */
    bool spawnDetached (const juce::String& program, const juce::StringArray& arguments, bool searchPath)
    {
        const auto executable = searchPath ? findExecutable (program) : program;

        if (executable.isEmpty())
            return false;

        auto command = arguments;
        command.insert (0, program);
        ArgumentVector argv (command);
        const auto path = executable.toStdString();

        // The grandchild reports a failed exec through this pipe; a successful
        // exec closes it (close-on-exec) and the parent reads end-of-file.
        int report[2];

        if (pipe2 (report, O_CLOEXEC) != 0)
            return false;

        const auto nowhere = ::open ("/dev/null", O_RDWR | O_CLOEXEC);
        const auto middle = nowhere < 0 ? -1 : fork();

        if (middle < 0)
        {
            close (report[0]);
            close (report[1]);

            if (nowhere >= 0)
                close (nowhere);

            return false;
        }

        if (middle == 0)
        {
            setsid();

            const auto grandchild = fork();

            if (grandchild == 0)
            {
                int kept[] = { nowhere, report[1] };

                if (ForkedChild::keepOnly (kept, 2))
                {
                    dup2 (kept[0], STDIN_FILENO);
                    dup2 (kept[0], STDOUT_FILENO);
                    dup2 (kept[0], STDERR_FILENO);
                    ForkedChild::resetSignals();
                    execve (path.c_str(), argv.get(), environ);
                }

                const int error = errno;
                [[maybe_unused]] auto written = write (kept[1], &error, sizeof (error));
                _exit (127);
            }

            _exit (grandchild < 0 ? 1 : 0);
        }

        close (report[1]);
        close (nowhere);

        int status = 0;

        while (waitpid (middle, &status, 0) < 0 && errno == EINTR)
        {
        }

        int execError = 0;
        ssize_t got;

        while ((got = read (report[0], &execError, sizeof (execError))) < 0 && errno == EINTR)
        {
        }

        close (report[0]);

        return WIFEXITED (status) && WEXITSTATUS (status) == 0 && got == 0;
    }

}

bool startProgram (const juce::File& program, const juce::StringArray& arguments)
{
    if (! program.existsAsFile())
        return false;

    return spawnDetached (program.getFullPathName(), arguments, false);
}

void suppressCrashReports()
{
    const rlimit noCore { 0, 0 };
    setrlimit (RLIMIT_CORE, &noCore);
}

bool openLinkOrFolder (const juce::String& linkOrFolderPath)
{
    if (! isFixedLink (linkOrFolderPath))
    {
        // A folder: an absolute path (so it cannot be read as an option) that exists.
        if (! juce::File::isAbsolutePath (linkOrFolderPath) || ! juce::File (linkOrFolderPath).isDirectory())
            return false;
    }

    return spawnDetached ("xdg-open", { linkOrFolderPath }, true);
}

} // namespace Zel::Platform
