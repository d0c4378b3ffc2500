#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

/** A program that a test starts (Linux), in a process group of its own, so
    that a fixture signalling "its" group can never reach the test; its
    standard output and error are collected together. Destroying it kills
    the program if it still runs.
*/
class StartedProgram
{
public:
    /** command: the program (looked up in PATH without a "/") and its
        arguments; environment: variables set for it only.
    */
    explicit StartedProgram (const juce::StringArray& command, const juce::StringPairArray& environment = {})
    {
        std::vector<std::string> arguments, variables;

        for (auto& a : command)
            arguments.push_back (a.toStdString());

        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry (*e);
            const auto name = entry.substr (0, entry.find ('='));

            if (! environment.containsKey (juce::String (name)))
                variables.push_back (entry);
        }

        for (auto& key : environment.getAllKeys())
            variables.push_back ((key + "=" + environment[key]).toStdString());

        std::vector<char*> argv, envp;

        for (auto& a : arguments)
            argv.push_back (a.data());

        for (auto& v : variables)
            envp.push_back (v.data());

        argv.push_back (nullptr);
        envp.push_back (nullptr);

        int ends[2];

        if (pipe2 (ends, O_CLOEXEC) != 0)
            return;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2 (&actions, ends[1], STDERR_FILENO);

        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup (&attributes, 0);

        if (posix_spawnp (&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
            pid = 0;

        posix_spawn_file_actions_destroy (&actions);
        posix_spawnattr_destroy (&attributes);
        ::close (ends[1]);
        outputPipe = ends[0];
        fcntl (outputPipe, F_SETFL, fcntl (outputPipe, F_GETFL) | O_NONBLOCK);
    }

    ~StartedProgram()
    {
        if (pid > 0 && ! ended)
        {
            ::kill (-pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }

        if (outputPipe >= 0)
            ::close (outputPipe);
    }

    bool started() const noexcept { return pid > 0; }
    pid_t getPid() const noexcept { return pid; }

    /** Collects output until the program has ended, for at most limitMs (a limit
        far above any normal run: reaching it means the program hung). True once it ended.
    */
    bool waitForExit (int limitMs)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + limitMs;

        while (pid > 0 && ! ended)
        {
            readOutput();
            int status = 0;

            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                ended = true;
                exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
                readOutput();
                break;
            }

            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                return false;

            pollfd p { outputPipe, POLLIN, 0 };
            poll (&p, 1, 10);
        }

        return ended;
    }

    /** The exit status once it ended by itself; -1 when a signal ended it. */
    int getExitStatus() const noexcept { return exitStatus; }
    juce::String getOutput() const { return juce::String::fromUTF8 (output.data(), (int) output.size()); }

    void sendSignal (int signal) { ::kill (pid, signal); }

private:
    void readOutput()
    {
        char buffer[4096];
        ssize_t got;

        while ((got = ::read (outputPipe, buffer, sizeof (buffer))) > 0)
            output.append (buffer, (size_t) got);
    }

    pid_t pid = 0;
    int outputPipe = -1;
    bool ended = false;
    int exitStatus = -1;
    std::string output;
};

/** What /proc says of the system's processes (Linux). */
namespace ProcessTable
{
/** The fields of /proc/<pid>/stat after the command name; empty when the process is gone. */
inline juce::StringArray statFields (int pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    const auto afterName = stat.fromLastOccurrenceOf (")", false, false).trim();
    return juce::StringArray::fromTokens (afterName, " ", {});
}

/** True while the process exists and has not ended (a zombie has ended). */
inline bool isRunning (int pid)
{
    const auto fields = statFields (pid);
    return ! fields.isEmpty() && fields[0] != "Z" && fields[0] != "X";
}

/** Its command line, arguments separated by spaces. */
inline juce::String commandLineOf (int pid)
{
    juce::MemoryBlock raw;
    juce::File ("/proc/" + juce::String (pid) + "/cmdline").loadFileAsData (raw);

    for (size_t i = 0; i < raw.getSize(); ++i)
        if (static_cast<const char*> (raw.getData())[i] == 0)
            static_cast<char*> (raw.getData())[i] = ' ';

    return juce::String::fromUTF8 (static_cast<const char*> (raw.getData()), (int) raw.getSize()).trimEnd();
}

/** The running processes whose parent is pid. */
inline std::vector<int> childrenOf (int pid)
{
    std::vector<int> children;

    for (auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false, "*"))
    {
        const auto id = entry.getFileName().getIntValue();
        const auto fields = statFields (id);

        if (id > 0 && fields.size() > 1 && fields[1].getIntValue() == pid && isRunning (id))
            children.push_back (id);
    }

    return children;
}
} // namespace ProcessTable
