#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

/** An X server of the test's own ("Xvfb -displayfd", which picks a free display
    number itself), for tests whose windows, focus or made-up input must not
    meet other tests' on the shared virtual display. Stopped when it goes.
*/
class PrivateXServer
{
public:
    /** screen: Xvfb's screen size, "<width>x<height>x<depth>". */
    explicit PrivateXServer (const char* screen = "64x64x24")
    {
        int fds[2];

        if (pipe (fds) != 0)
            return;

        const auto fdText = std::to_string (fds[1]);
        const char* argv[] = { "Xvfb", "-displayfd", fdText.c_str(), "-nolisten", "tcp", "-screen", "0", screen, nullptr };

        if (posix_spawnp (&pid, "Xvfb", nullptr, nullptr, const_cast<char**> (argv), environ) != 0)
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

/** A test program's own X server made the program's display: a static of
    this type sets DISPLAY before JUCE opens one (statics run before main).
*/
struct OwnDisplay
{
    explicit OwnDisplay (const char* screen)
        : server (screen)
    {
        if (server.getDisplayName().isNotEmpty())
            ::setenv ("DISPLAY", server.getDisplayName().toRawUTF8(), 1);
    }

    PrivateXServer server;
};
