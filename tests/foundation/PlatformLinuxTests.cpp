#include "common/HangLimit.h"
#include "common/PrivateXServer.h"
#include "common/StartedProgram.h"
#include "foundation/platform/Platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <csignal>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

using namespace Zel::Platform;

namespace
{
/** Waits (up to the hang limit) for a file that a started program creates. */
bool appears (const juce::File& file)
{
    return pollUntil ([&] { return file.exists(); });
}
}

TEST (PlatformLinux, StartedProgramGetsItsArgumentsLiterally)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto marker = folder.getFile().getChildFile ("a;b $(echo x) `y` 'z'");

    // No shell: the odd characters reach the program as one plain argument.
    ASSERT_TRUE (startProgram (juce::File ("/usr/bin/touch"), { marker.getFullPathName() }));
    EXPECT_TRUE (appears (marker));
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles), 1);
    folder.getFile().deleteRecursively();
}

// A program started for the host (the scanner, by the plug-in) takes nothing
// of the host's along: its standard streams are /dev/null, it has no other
// descriptor, no signal blocked or ignored, and a session of its own.
TEST (PlatformLinux, AStartedProgramTakesNothingOfTheHostsAlong)
{
    // What a host may hold: a descriptor without close-on-exec, a blocked and an ignored signal.
    const auto held = ::open ("/tmp", O_RDONLY | O_DIRECTORY);
    ASSERT_GE (held, 0);
    sigset_t blocked, previousMask;
    sigemptyset (&blocked);
    sigaddset (&blocked, SIGUSR1);
    pthread_sigmask (SIG_BLOCK, &blocked, &previousMask);
    const auto previousHandler = signal (SIGUSR2, SIG_IGN);

    // A program that only waits, found by its unusual argument.
    const auto seconds = "3600." + juce::String (juce::Random::getSystemRandom().nextInt (1000000));
    const auto started = startProgram (juce::File ("/bin/sleep"), { seconds });
    pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);
    signal (SIGUSR2, previousHandler);
    ::close (held);
    ASSERT_TRUE (started);

    int pid = 0;
    ASSERT_TRUE (pollUntil ([&] {
        for (auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false, "*"))
            if (const auto id = entry.getFileName().getIntValue(); id > 0 && ProcessTable::commandLineOf (id).endsWith (" " + seconds))
                pid = id;

        return pid != 0;
    }));

    // The program's command line shows from exec on, while its loader may still
    // hold a library open for a moment: what stays open is what it keeps.
    const juce::String onlyStreams = "0 /dev/null, 1 /dev/null, 2 /dev/null";
    juce::String descriptors;
    pollUntil ([&] {
        juce::StringArray open;

        for (auto& fd : juce::File ("/proc/" + juce::String (pid) + "/fd").findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            open.add (fd.getFileName() + " " + fd.getLinkedTarget().getFullPathName());

        open.sort (true);
        descriptors = open.joinIntoString (", ");
        return descriptors == onlyStreams;
    });
    EXPECT_EQ (descriptors, onlyStreams);

    const auto status = juce::StringArray::fromLines (juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString());
    EXPECT_TRUE (status.contains ("SigBlk:\t0000000000000000")) << status.joinIntoString ("\n");
    EXPECT_TRUE (status.contains ("SigIgn:\t0000000000000000")) << status.joinIntoString ("\n");
    EXPECT_NE (getsid (pid), getsid (0));
    ::kill (pid, SIGKILL);
}

// The plug-in starts the scanner from inside the host's process, as often as
// the musician asks: however a start goes (the program runs, cannot run, or is
// missing), the host holds no descriptor it did not hold before.
TEST (PlatformLinux, StartingAProgramLeavesNoDescriptorOpenInTheHost)
{
    // Each with what it leads to; the listing's own descriptor left out.
    const auto openDescriptors = [] {
        juce::StringArray open;
        auto* listing = opendir ("/proc/self/fd");

        if (listing == nullptr)
            return open;

        while (const auto* entry = readdir (listing))
        {
            const juce::String name (entry->d_name);

            if (! name.containsOnly ("0123456789") || name.getIntValue() == dirfd (listing))
                continue;

            char target[4096] = {};
            [[maybe_unused]] const auto length = readlink (("/proc/self/fd/" + name).toRawUTF8(), target, sizeof (target) - 1);
            open.add (name + " " + target);
        }

        closedir (listing);
        open.sort (true);
        return open;
    };

    juce::TemporaryFile notAProgram;
    ASSERT_TRUE (notAProgram.getFile().replaceWithText ("plain text, not executable"));

    struct Case
    {
        const char* name;
        juce::File program;
        bool starts;
    };

    const Case cases[] = {
        { "a program that runs", juce::File ("/bin/true"), true },
        { "a file that cannot run", notAProgram.getFile(), false },
        { "a missing program", juce::File ("/nonexistent/program"), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = openDescriptors();
        EXPECT_EQ (startProgram (c.program, {}), c.starts);
        EXPECT_EQ (openDescriptors().joinIntoString (", "), before.joinIntoString (", "));
    }
}

TEST (PlatformLinux, AProgramThatCannotRunIsReportedAsNotStarted)
{
    juce::TemporaryFile notAProgram;
    notAProgram.getFile().replaceWithText ("plain text, not executable");
    EXPECT_FALSE (startProgram (notAProgram.getFile(), {}));
    EXPECT_FALSE (startProgram (juce::File ("/tmp"), {})); // a folder
}

TEST (PlatformLinux, LinksWithCharactersOutsidePlainURLsAreRefused)
{
    for (auto* refused : { "https://example.com/a b", "https://example.com/\"x\"", "https://example.com/$(id)",
                           "https://example.com/`id`", "https://example.com/'x'", "https://example.com/a\\b",
                           "https://example.com/;id", "https://example.com/\nx", "https://", "https:///etc/passwd",
                           "https:example.com", "mailto:", "http://example.com", "-https://example.com" })
        EXPECT_FALSE (openLinkOrFolder (refused)) << refused;

    EXPECT_FALSE (openLinkOrFolder (juce::CharPointer_UTF8 ("https://ex\xc3\xa4mple.com")));
}

namespace
{
/** The Xlib calls the foreground scenario needs, loaded at run time like the library does. */
struct Xlib
{
    Xlib()
    {
        if ((lib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL)) == nullptr)
            return;

        openDisplay = (decltype (openDisplay)) dlsym (lib, "XOpenDisplay");
        internAtom = (decltype (internAtom)) dlsym (lib, "XInternAtom");
        root = (decltype (root)) dlsym (lib, "XDefaultRootWindow");
        createWindow = (decltype (createWindow)) dlsym (lib, "XCreateSimpleWindow");
        destroyWindow = (decltype (destroyWindow)) dlsym (lib, "XDestroyWindow");
        changeProperty = (decltype (changeProperty)) dlsym (lib, "XChangeProperty");
        deleteProperty = (decltype (deleteProperty)) dlsym (lib, "XDeleteProperty");
        sync = (decltype (sync)) dlsym (lib, "XSync");
        setErrorHandler = (decltype (setErrorHandler)) dlsym (lib, "XSetErrorHandler");
    }

    void* lib = nullptr;
    Display* (*openDisplay) (const char*) = nullptr;
    Atom (*internAtom) (Display*, const char*, Bool) = nullptr;
    Window (*root) (Display*) = nullptr;
    Window (*createWindow) (Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long, unsigned long) = nullptr;
    int (*destroyWindow) (Display*, Window) = nullptr;
    int (*changeProperty) (Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
    int (*deleteProperty) (Display*, Window, Atom) = nullptr;
    XErrorHandler (*setErrorHandler) (XErrorHandler) = nullptr;
    int (*sync) (Display*, Bool) = nullptr;
};

/** Runs in a fresh process on a private X server: which windows count as ours.
    Exits 0 when every answer is right, else the number of the first wrong step.
*/
[[noreturn]] void foregroundScenario()
{
    Xlib x;
    auto* display = x.openDisplay != nullptr ? x.openDisplay (nullptr) : nullptr;

    if (display == nullptr)
        _exit (100);

    const auto activeAtom = x.internAtom (display, "_NET_ACTIVE_WINDOW", False);
    const auto pidAtom = x.internAtom (display, "_NET_WM_PID", False);
    const auto rootWindow = x.root (display);

    auto makeWindow = [&] (long pid) {
        auto w = x.createWindow (display, rootWindow, 0, 0, 10, 10, 0, 0, 0);

        if (pid != 0)
            x.changeProperty (display, w, pidAtom, XA_CARDINAL, 32, PropModeReplace, (const unsigned char*) &pid, 1);

        return w;
    };

    auto activate = [&] (Window w) {
        long value = (long) w;
        x.changeProperty (display, rootWindow, activeAtom, XA_WINDOW, 32, PropModeReplace, (const unsigned char*) &value, 1);
        x.sync (display, False);
    };

    // No active window announced yet: unknown counts as ours.
    if (! isForegroundWindowOursOrUnknown())
        _exit (1);

    activate (makeWindow ((long) getpid()));
    if (! isForegroundWindowOursOrUnknown())
        _exit (2);

    activate (makeWindow ((long) getppid())); // another process's window
    if (isForegroundWindowOursOrUnknown())
        _exit (3);

    activate (makeWindow (0)); // a window without a process id
    if (! isForegroundWindowOursOrUnknown())
        _exit (4);

    // A window that is gone by the time it is asked about: an X error, trapped, and "unknown".
    auto gone = makeWindow ((long) getppid());
    x.destroyWindow (display, gone);
    activate (gone);
    if (! isForegroundWindowOursOrUnknown())
        _exit (5);

    // The process's X error handler belongs to the host and is shared by every
    // plug-in, each asking from its own thread: the check, failing over and over
    // on another thread, never swaps it (a swapped-in handler that chained to
    // another copy's could call itself for ever).
    static auto hostHandler = +[] (Display*, XErrorEvent*) { return 0; };
    x.setErrorHandler (hostHandler);
    std::atomic<bool> stop { false };
    std::atomic<int> asked { 0 };
    std::thread asker ([&] {
        while (! stop)
        {
            isForegroundWindowOursOrUnknown();
            ++asked;
        }
    });

    bool swapped = false;

    while (asked < 300 && ! swapped)
        swapped = x.setErrorHandler (hostHandler) != hostHandler;

    stop = true;
    asker.join();

    if (swapped)
        _exit (8);

    activate (makeWindow ((long) getppid()));
    if (isForegroundWindowOursOrUnknown())
        _exit (6); // still answering after the error

    x.deleteProperty (display, rootWindow, activeAtom);
    x.sync (display, False);
    if (! isForegroundWindowOursOrUnknown())
        _exit (7);

    _exit (0);
}

}

TEST (PlatformLinux, ForegroundCheckComparesTheActiveWindowsProcess)
{
    // The scenario runs in a re-started copy of this program (fresh statics),
    // which finds the private server through this variable.
    static constexpr const char* variable = "VELTRO_TEST_PRIVATE_DISPLAY";
    std::optional<PrivateXServer> server;

    if (getenv (variable) == nullptr)
    {
        server.emplace();

        if (server->getDisplayName().isEmpty())
            GTEST_SKIP() << "Xvfb is not available";

        setenv (variable, server->getDisplayName().toRawUTF8(), 1);
    }

    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT ({ setenv ("DISPLAY", getenv (variable), 1); foregroundScenario(); },
                 ::testing::ExitedWithCode (0), "");

    if (server.has_value())
        unsetenv (variable);
}

TEST (PlatformLinux, TheScannerIsSoughtWithoutExeInTheUsersDataFolder)
{
    EXPECT_EQ (getScannerProgramFileName(), "Veltro Chords - Plugin Scanner");
    const auto* const previous = getenv ("XDG_DATA_HOME");
    const std::string kept = previous != nullptr ? previous : "";

    struct Case
    {
        const char* dataHome; // XDG_DATA_HOME, or null when unset
        juce::File expected;
    };

    const auto home = juce::File ("~").getChildFile (".local/share/Tessaro/Veltro Chords");
    const Case cases[] = {
        { nullptr, home },
        { "", home },
        { "relative/data", home }, // only an absolute folder counts, as XDG says
        { "/srv/data", juce::File ("/srv/data/Tessaro/Veltro Chords") },
    };

    for (auto& c : cases)
    {
        if (c.dataHome != nullptr)
            setenv ("XDG_DATA_HOME", c.dataHome, 1);
        else
            unsetenv ("XDG_DATA_HOME");

        EXPECT_EQ (getDefaultInstallFolder(), c.expected) << (c.dataHome != nullptr ? c.dataHome : "unset");
    }

    if (previous != nullptr)
        setenv ("XDG_DATA_HOME", kept.c_str(), 1);
    else
        unsetenv ("XDG_DATA_HOME");
}

TEST (PlatformLinux, WriteAccessIsAddedForTheOwnerOnlyAndNeverThroughALink)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto file = folder.getFile().getChildFile ("Pad.VCCPreset");
    const auto link = folder.getFile().getChildFile ("Link.VCCPreset");
    ASSERT_TRUE (file.replaceWithText ("x"));
    ASSERT_EQ (symlink (file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    const auto modeOf = [] (const juce::File& f) {
        struct stat info;
        return lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0u;
    };

    ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0440), 0);
    EXPECT_TRUE (isLinkEntry (link));
    EXPECT_FALSE (isLinkEntry (file));
    EXPECT_FALSE (makeWritableByOwner (link));
    EXPECT_EQ (modeOf (file), 0440u) << "nothing through the link";

    EXPECT_TRUE (makeWritableByOwner (file));
    EXPECT_EQ (modeOf (file), 0640u);
    folder.getFile().deleteRecursively();
}
