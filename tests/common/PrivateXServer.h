#pragma once

#include "HangLimit.h"
#include "UniqueFolder.h"

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

/** An X server of the test's own ("Xvfb -displayfd", which picks a free display
    number itself), for tests whose windows, focus or made-up input must not
    meet other tests' on the shared virtual display. Stopped when it goes.
*/
class PrivateXServer
{
public:
    /** screen: Xvfb's screen size, "<width>x<height>x<depth>". */
    explicit PrivateXServer (const char* screen = "64x64x24")
        : PrivateXServer (screen, nullptr, nullptr)
    {
    }

    /** A server on a display of the caller's choice (":0" in a test's own
        namespace), noting every client's connection in auditLog (Xvfb's
        "-audit 4" lines: "client N connected from ..."). It takes no lock
        file: the namespace hides the X sockets but shares the rest of /tmp,
        where a lock of the machine's own ":0", or of the same test running
        beside it, may lie (the server is root in its namespace, where Xvfb
        allows that).
    */
    PrivateXServer (const char* screen, const char* displayName, const char* auditLog)
    {
        int fds[2];

        if (pipe (fds) != 0)
            return;

        const auto fdText = std::to_string (fds[1]);
        std::vector<const char*> argv { "Xvfb" };

        if (displayName != nullptr)
            for (auto* a : { displayName, "-nolock" })
                argv.push_back (a);

        for (auto* a : { "-displayfd", fdText.c_str(), "-nolisten", "tcp", "-screen", "0", screen })
            argv.push_back (a);

        if (auditLog != nullptr)
            for (auto* a : { "-audit", "4", "-noreset" })
                argv.push_back (a);

        argv.push_back (nullptr);

        // The server's messages (the audit lines among them) go to the log, and
        // it keeps no copy of the caller's output: a reader waiting for the
        // caller's end of output would wait for the server too.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, auditLog != nullptr ? auditLog : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0644);

        const auto spawned = posix_spawnp (&pid, "Xvfb", &actions, nullptr, const_cast<char**> (argv.data()), environ);
        posix_spawn_file_actions_destroy (&actions);

        if (spawned != 0)
        {
            pid = 0;
            close (fds[0]);
            close (fds[1]);
            return;
        }

        close (fds[1]);
        char buffer[32] = {};
        const auto got = read (fds[0], buffer, sizeof (buffer) - 1);
        close (fds[0]);

        if (got > 0)
            name = ":" + juce::String (buffer).trim();
    }

    ~PrivateXServer()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    }

    /** ":<n>", or empty when no server could be started. */
    const juce::String& getDisplayName() const noexcept { return name; }

    PrivateXServer (const PrivateXServer&) = delete;
    PrivateXServer& operator= (const PrivateXServer&) = delete;

private:
    pid_t pid = 0;
    juce::String name;
};

/** A real window manager (openbox, with its stock settings) on a display of
    the test's own, as a musician's desktop has one: it frames, places, stacks
    and focuses the windows, and announces the active one. Ready once built
    (openbox runs its start-up command only when it manages the screen);
    stopped when it goes.
*/
class PrivateWindowManager
{
public:
    explicit PrivateWindowManager (const juce::String& displayName)
    {
        const auto signalFolder = makeUniqueTemporaryFolder ("veltro-window-manager");

        if (displayName.isEmpty() || signalFolder == juce::File())
            return;

        const auto ready = signalFolder.getChildFile ("ready");
        const auto startup = "touch " + ready.getFullPathName().quoted ('\'');
        const auto display = "DISPLAY=" + displayName;
        std::vector<const char*> argv { "openbox", "--sm-disable" };
        const juce::File stockSettings ("/etc/xdg/openbox/rc.xml");

        if (stockSettings.existsAsFile())
            for (auto* a : { "--config-file", "/etc/xdg/openbox/rc.xml" })
                argv.push_back (a);

        argv.push_back ("--startup");
        argv.push_back (startup.toRawUTF8());
        argv.push_back (nullptr);

        // Its own DISPLAY only: the program's may not be set yet.
        std::vector<std::string> environment;

        for (auto** e = environ; *e != nullptr; ++e)
            if (std::strncmp (*e, "DISPLAY=", 8) != 0)
                environment.emplace_back (*e);

        environment.emplace_back (display.toStdString());
        std::vector<char*> envp;

        for (auto& e : environment)
            envp.push_back (e.data());

        envp.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        const auto spawned = posix_spawnp (&pid, "openbox", &actions, nullptr, const_cast<char**> (argv.data()), envp.data());
        posix_spawn_file_actions_destroy (&actions);

        if (spawned != 0)
        {
            pid = 0;
            signalFolder.deleteRecursively();
            return;
        }

        // Up to the hang limit, unless it has ended.
        running = pollUntil ([&] { return ready.existsAsFile() || waitpid (pid, nullptr, WNOHANG) == pid; })
               && ready.existsAsFile();
        signalFolder.deleteRecursively();
    }

    ~PrivateWindowManager()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    }

    /** Whether the window manager runs and manages the display. */
    bool isRunning() const noexcept { return running; }

    PrivateWindowManager (const PrivateWindowManager&) = delete;
    PrivateWindowManager& operator= (const PrivateWindowManager&) = delete;

private:
    pid_t pid = 0;
    bool running = false;
};

/** A test program's own X server made the program's display: a static of
    this type sets DISPLAY before JUCE opens one (statics run before main).
    With a window manager, the display has one running before DISPLAY is set.
*/
struct OwnDisplay
{
    enum class WindowManager
    {
        none,
        openbox
    };

    explicit OwnDisplay (const char* screen, WindowManager windowManager = WindowManager::none)
        : server (screen)
    {
        if (server.getDisplayName().isEmpty())
            return;

        if (windowManager == WindowManager::openbox)
            manager = std::make_unique<PrivateWindowManager> (server.getDisplayName());

        ::setenv ("DISPLAY", server.getDisplayName().toRawUTF8(), 1);
    }

    /** Whether the display asked for is there, window manager and all. */
    bool isReady (WindowManager windowManager = WindowManager::none) const
    {
        return server.getDisplayName().isNotEmpty()
            && (windowManager == WindowManager::none || (manager != nullptr && manager->isRunning()));
    }

    PrivateXServer server;
    std::unique_ptr<PrivateWindowManager> manager; // goes before the server
};
