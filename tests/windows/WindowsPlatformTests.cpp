// The platform layer's Windows side, run under Wine. Setting up a case may use
// the Windows API directly (a registry value, a window of another process); the
// calls under test go through Zel::Platform only.
#include "common/HangLimit.h"
#include "foundation/platform/ContainedProcess.h"
#include "foundation/platform/Platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// The registry key getInstallLocation is expected to read; the registry test writes its
// InstallLocation value and ends by writing installedByReg back into it.
const wchar_t* const uninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Veltro Chords_is1";
// What the fixture is expected to have stored under uninstallKey before the run; the default
// install folder is compared with it too.
const juce::String installedByReg ("C:\\Program Files\\Tessaro\\Veltro Chords");

/** Polls until the condition holds or the hang limit has passed. */
template <typename Condition>
bool waitFor (Condition&& condition)
{
    return pollUntil (std::forward<Condition> (condition));
}

// getNonexistentChildFile picks a name not yet present under the temp folder, so a run never
// reuses files left by another; each test deletes its folder at its end.
juce::File makeTempFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("veltro-platform-test", {}, false);
    folder.createDirectory();
    return folder;
}
}

//==============================================================================
TEST (WindowsShellFolders, AreTheShellFolders)
{
    // Pairs a folder from Zel::Platform with the JUCE location type that must give the same
    // folder.
    struct Case
    {
        juce::File actual;
        juce::File::SpecialLocationType juceType;
        const char* name;
    };

    // JUCE asks the shell for the same CSIDLs, which makes it a second opinion.
    const Case cases[] = {
        { Zel::Platform::getUserDocumentsFolder(), juce::File::userDocumentsDirectory, "documents" },
        { Zel::Platform::getPublicDocumentsFolder(), juce::File::commonDocumentsDirectory, "public documents" },
        { Zel::Platform::getApplicationDataFolder(), juce::File::userApplicationDataDirectory, "application data" },
    };

    // Each folder must be an absolute path, exist as a folder and equal JUCE's answer;
    // SCOPED_TRACE tags any failure with the case's name.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (juce::File::isAbsolutePath (c.actual.getFullPathName())) << c.actual.getFullPathName();
        EXPECT_TRUE (c.actual.isDirectory()) << c.actual.getFullPathName();
        EXPECT_EQ (c.actual, juce::File::getSpecialLocation (c.juceType));
    }

    // Documents must differ from both other folders, so getters that returned one folder for
    // several kinds fail here.
    EXPECT_NE (cases[0].actual, cases[1].actual);
    EXPECT_NE (cases[0].actual, cases[2].actual);
}

//==============================================================================
// One test for every registry case: they share the one uninstall entry, which
// ends as the fixture wrote it.
TEST (WindowsInstallLocation, ReadsTheUninstallEntry)
{
    // Written by "wine reg add" before the tests run.
    EXPECT_EQ (Zel::Platform::getInstallLocation(), installedByReg);

    // KEY_SET_VALUE is enough for both the writes and the delete below; RegCreateKeyExW opens the
    // key when it already exists.
    HKEY key = nullptr;
    ASSERT_EQ (RegCreateKeyExW (HKEY_LOCAL_MACHINE, uninstallKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
               ERROR_SUCCESS);

    // Writes raw bytes with a chosen type and byte count, so a case can store text without its
    // ending zero or a type the reader must turn down.
    auto setValue = [key] (DWORD type, const void* data, size_t size) {
        return RegSetValueExW (key, L"InstallLocation", 0, type, static_cast<const BYTE*> (data), (DWORD) size);
    };

    // Holds a character outside ASCII, so the reader must keep wide text as it is.
    const wchar_t text[] = L"D:\\Musik \x00dcbung\\Veltro Chords";
    // No ending zero: the value is 4 wide characters, 8 bytes, and the expected "E:\\V" shows the
    // reader must stop at the stored byte count.
    const wchar_t noNull[] = { L'E', L':', L'\\', L'V' };
    const wchar_t expandable[] = L"%ProgramFiles%\\Tessaro";
    // Two strings, each ending in a zero, plus the literal's own final zero.
    const wchar_t multi[] = L"C:\\one\0C:\\two\0";
    const DWORD smallNumber = 1234, largeNumber = 0xffffffffu;
    const unsigned long long quad = 5;
    const unsigned char bytes[] = { 1, 2, 3 };

    struct Case
    {
        const char* name;
        DWORD type;
        const void* data;
        size_t size;
        juce::String expected;
    };

    // REG_SZ gives its text and REG_DWORD its decimal form, read unsigned (0xffffffff gives
    // "4294967295"); expandable text, text lists, 64-bit numbers and bytes all give an empty
    // string. "empty text" stores just one wide zero, sizeof (wchar_t) bytes.
    const Case cases[] = {
        { "text", REG_SZ, text, sizeof (text), juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) text)) },
        { "text without its end", REG_SZ, noNull, sizeof (noNull), "E:\\V" },
        { "empty text", REG_SZ, L"", sizeof (wchar_t), "" },
        { "number", REG_DWORD, &smallNumber, sizeof (DWORD), "1234" },
        { "largest number", REG_DWORD, &largeNumber, sizeof (DWORD), "4294967295" },
        { "expandable text", REG_EXPAND_SZ, expandable, sizeof (expandable), "" },
        { "text list", REG_MULTI_SZ, multi, sizeof (multi), "" },
        { "64-bit number", REG_QWORD, &quad, sizeof (quad), "" },
        { "bytes", REG_BINARY, bytes, sizeof (bytes), "" },
    };

    // Every case overwrites the same value, so each check sees only its own data; an ASSERT
    // failing here ends the test before the restore below runs.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_EQ (setValue (c.type, c.data, c.size), ERROR_SUCCESS);
        EXPECT_EQ (Zel::Platform::getInstallLocation(), c.expected);
    }

    // With the value deleted but the key still present, the result must be empty.
    ASSERT_EQ (RegDeleteValueW (key, L"InstallLocation"), ERROR_SUCCESS);
    EXPECT_EQ (Zel::Platform::getInstallLocation(), "") << "no value";

    // The byte count includes the ending zero: the 38 characters of installedByReg give (38 + 1) *
    // 2 = 78 bytes.
    const auto restored = installedByReg.toWideCharPointer();
    setValue (REG_SZ, restored, (wcslen (restored) + 1) * sizeof (wchar_t));
    RegCloseKey (key);
    EXPECT_EQ (Zel::Platform::getInstallLocation(), installedByReg);
}

//==============================================================================
TEST (WindowsFileTimes, ReportsModificationTimeInMilliseconds)
{
    // The file is written before its time is set, since setLastModificationTime needs an existing
    // file.
    const auto folder = makeTempFolder();
    const auto file = folder.getChildFile ("state.xml");
    ASSERT_TRUE (file.replaceWithText ("<x/>"));

    // A time with a fraction of a second: two writes within one second must differ.
    const juce::int64 first = 1614834367891; // 2021-03-04 05:06:07.891 UTC

    // first + 250 crosses into the next second and first + 1 lies 1 ms from first within its
    // second, so a reading rounded to whole seconds fails on the second and third times.
    for (const auto time : { first, first + 250, first + 1 })
    {
        ASSERT_TRUE (file.setLastModificationTime (juce::Time (time)));
        EXPECT_EQ (Zel::Platform::getFileModificationTimeMs (file), time);
    }

    // A folder also gives a time above zero, while a missing file and a default File, which has an
    // empty path, both give 0.
    EXPECT_GT (Zel::Platform::getFileModificationTimeMs (folder), 0);
    EXPECT_EQ (Zel::Platform::getFileModificationTimeMs (folder.getChildFile ("missing.xml")), 0);
    EXPECT_EQ (Zel::Platform::getFileModificationTimeMs (juce::File()), 0);

    folder.deleteRecursively();
}

//==============================================================================
TEST (WindowsLaunch, PassesEveryArgumentUnchanged)
{
    // The helper program used here and below; judging by the parsing further on, it writes each
    // argument after the first into the file named by the first, each followed by a zero byte.
    const juce::File echo (VELTRO_ARGUMENT_ECHO);
    ASSERT_TRUE (echo.existsAsFile()) << echo.getFullPathName();

    const auto folder = makeTempFolder();
    const auto output = folder.getChildFile ("arguments out.txt");

    // Spaces, quotes, backslashes next to quotes and at the end, empty arguments,
    // and text that a shell would act on.
    const juce::StringArray arguments { "plain", "with space", "", "quote\"inside", "back\\slash",
                                        "trailing\\", "spaced trailing\\ \\\\", "\\\"both\\\"", "a & b | c",
                                        "%PATH%", "\x00dc"
                                                  "ber" };

    // The output path goes first; only the arguments after it are compared.
    juce::StringArray all (output.getFullPathName());
    all.addArray (arguments);
    ASSERT_TRUE (Zel::Platform::startProgram (echo, all));

    // The test polls for the output file instead of relying on startProgram to wait for the child.
    ASSERT_TRUE (waitFor ([&] { return output.existsAsFile(); }));

    juce::MemoryBlock written;
    ASSERT_TRUE (output.loadFileAsData (written));

    juce::StringArray received;
    const auto* start = static_cast<const char*> (written.getData());

    // Splits at each zero byte: "plain\0with space\0\0" gives "plain", "with space" and "", so
    // empty arguments survive; bytes after the last zero are dropped.
    for (size_t i = 0, begin = 0; i < written.getSize(); ++i)
    {
        if (start[i] == 0)
        {
            received.add (juce::String::fromUTF8 (start + begin, (int) (i - begin)));
            begin = i + 1;
        }
    }

    // Equal lists show every argument, including empty ones, quotes and trailing backslashes,
    // reached the child without change.
    EXPECT_EQ (received, arguments);
    folder.deleteRecursively();
}

// A contained child: its output and exit status come back, and killing it
// ends it (with the job that holds what it started).
TEST (WindowsContainedProcess, CollectsOutputAndStatusAndEndsOnKill)
{
    // cmd.exe from the system folder serves as a child that prints text and ends with a chosen
    // code.
    const auto cmd = juce::File::getSpecialLocation (juce::File::windowsSystemDirectory).getChildFile ("cmd.exe");
    ASSERT_TRUE (cmd.existsAsFile()) << cmd.getFullPathName();

    {
        Zel::Platform::ContainedProcess child;
        // cmd prints "reported" and then exits with 7; trim removes the line end.
        ASSERT_TRUE (child.start ({ cmd.getFullPathName(), "/c", "echo reported& exit 7" })) << child.getStartError();
        // Each call waits with 100 as its limit, and waitFor repeats it until it reports the end
        // or the hang limit passes.
        ASSERT_TRUE (waitFor ([&] { return child.waitForEnd (100); }));
        EXPECT_EQ (child.getOutput().toString().trim(), "reported");
        // returned marks an exit the child made itself with a code, unlike the killed child below,
        // which is checked through ended.
        EXPECT_TRUE (child.getExit().returned);
        EXPECT_EQ (child.getExit().code, 7);
    }

    {
        Zel::Platform::ContainedProcess child;
        // A path with no program behind it must fail to start and leave an error text.
        EXPECT_FALSE (child.start ({ "C:\\nonexistent\\program.exe" }));
        EXPECT_TRUE (child.getStartError().isNotEmpty());
    }

    const juce::File echo (VELTRO_ARGUMENT_ECHO);
    const auto folder = makeTempFolder();
    const auto ready = folder.getChildFile ("ready");
    Zel::Platform::ContainedProcess child;
    // With --window the helper creates ready and keeps running until its last path appears;
    // "never" is never created, so this child ends only through kill.
    ASSERT_TRUE (child.start ({ echo.getFullPathName(), "--window", ready.getFullPathName(),
                                folder.getChildFile ("never").getFullPathName() }));
    ASSERT_TRUE (waitFor ([&] { return ready.existsAsFile(); }));
    // A limit of 0 reports at once that the child is still running.
    EXPECT_FALSE (child.waitForEnd (0));

    // A SYNCHRONIZE handle is opened before kill so the test can wait for the process's end on its
    // own.
    const auto process = OpenProcess (SYNCHRONIZE, FALSE, (DWORD) child.getProcessId());
    ASSERT_NE (process, nullptr);
    child.kill();
    EXPECT_TRUE (child.getExit().ended);
    // Termination is not waited for by kill(); it follows.
    EXPECT_TRUE (waitFor ([&] { return WaitForSingleObject (process, 0) == WAIT_OBJECT_0; }));
    CloseHandle (process);
    folder.deleteRecursively();
}

// Whatever this process holds as inheritable (a host's or the scanner's own
// handles), a contained child and a started program get none of it: only the
// contained child's standard handles reach it. The probe is checked on a
// child created to inherit every inheritable handle.
TEST (WindowsContainedProcess, TheChildInheritsNoHandleButItsOwnPipes)
{
    const juce::File echo (VELTRO_ARGUMENT_ECHO);
    const auto folder = makeTempFolder();
    const auto file = folder.getChildFile ("held.txt");
    ASSERT_TRUE (file.replaceWithText ("held"));

    // The handle is made inheritable, so a child created with handle inheritance switched on
    // receives it.
    SECURITY_ATTRIBUTES inheritable {};
    inheritable.nLength = sizeof (inheritable);
    inheritable.bInheritHandle = TRUE;
    const auto held = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE (held, INVALID_HANDLE_VALUE);
    // The handle's number is passed as decimal text; with --handle the helper reports whether that
    // number is an open handle to the named file in its own process.
    const auto value = juce::String ((juce::int64) reinterpret_cast<intptr_t> (held));

    {
        Zel::Platform::ContainedProcess child;
        // Its answer comes back through the contained child's output.
        ASSERT_TRUE (child.start ({ echo.getFullPathName(), "--handle", value, file.getFullPathName() })) << child.getStartError();
        ASSERT_TRUE (waitFor ([&] { return child.waitForEnd (100); }));
        EXPECT_EQ (child.getOutput().toString().trim(), "not inherited");
    }

    const auto started = folder.getChildFile ("started.txt");
    // A started program's output is not collected, so its answer goes to started.txt.
    ASSERT_TRUE (Zel::Platform::startProgram (echo, { "--handle", value, file.getFullPathName(), started.getFullPathName() }));
    ASSERT_TRUE (waitFor ([&] { return started.existsAsFile(); }));
    EXPECT_EQ (started.loadFileAsString(), "not inherited");

    const auto control = folder.getChildFile ("control.txt");
    // The control child is created straight through CreateProcessW with handle inheritance TRUE,
    // so the probe must answer "inherited"; this shows the two "not inherited" answers come from
    // how Zel::Platform starts children, not from a probe that always says no.
    auto commandLine = "\"" + echo.getFullPathName() + "\" --handle " + value + " \"" + file.getFullPathName() + "\" \""
                       + control.getFullPathName() + "\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    PROCESS_INFORMATION info {};
    ASSERT_TRUE (CreateProcessW (nullptr, const_cast<wchar_t*> (commandLine.toWideCharPointer()), nullptr, nullptr, TRUE, 0,
                                 nullptr, nullptr, &startup, &info));
    // Neither handle is needed: the test waits on the control file instead.
    CloseHandle (info.hThread);
    CloseHandle (info.hProcess);
    ASSERT_TRUE (waitFor ([&] { return control.existsAsFile(); }));
    EXPECT_EQ (control.loadFileAsString(), "inherited");

    CloseHandle (held);
    folder.deleteRecursively();
}

// A contained child runs as the same user as the program that contains it,
// which must still be out of its reach: the child can neither end nor suspend
// that program (through any of its threads either), nor write into it, nor
// take its handles (its job above all, which would then outlive it). The probe
// is checked on an ordinary process of the same user, which it may reach.
TEST (WindowsContainedProcess, TheChildCannotReachTheProgramThatContainsIt)
{
    const juce::File echo (VELTRO_ARGUMENT_ECHO);

    // A thread besides the one that starts the child, as the scanner's window has.
    std::atomic<bool> finished { false };
    // A second thread is kept alive while the parent is probed, so suspending the program by one
    // of its threads is tried on a process with several threads.
    std::thread other ([&] {
        while (! finished)
            Sleep (10);
    });

    // Runs the probe with --reach against a target and returns its trimmed output, one "<action>
    // yes/no" line per attempt, or a text naming why no output came.
    const auto reach = [&] (const juce::String& target) -> juce::String {
        Zel::Platform::ContainedProcess child;

        if (! child.start ({ echo.getFullPathName(), "--reach", target }))
            return "not started: " + child.getStartError();

        if (! waitFor ([&] { return child.waitForEnd (100); }))
            return "hang: the probe never ended";

        return child.getOutput().toString().trim();
    };

    // Against the program that contains it, every attempt must fail.
    EXPECT_EQ (reach ("parent"), "end no\nsuspend no\nwrite no\ntake handles no\ntake job no");
    // The thread is stopped and joined before its std::thread is destroyed, which would otherwise
    // call std::terminate.
    finished = true;
    other.join();

    const auto folder = makeTempFolder();
    const auto ready = folder.getChildFile ("ready");
    const auto done = folder.getChildFile ("done");
    auto commandLine = "\"" + echo.getFullPathName() + "\" --window \"" + ready.getFullPathName() + "\" \""
                       + done.getFullPathName() + "\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    PROCESS_INFORMATION ordinary {};
    // An ordinary process of the same user, created without handle inheritance, serves as the
    // control target.
    ASSERT_TRUE (CreateProcessW (nullptr, const_cast<wchar_t*> (commandLine.toWideCharPointer()), nullptr, nullptr, FALSE, 0,
                                 nullptr, nullptr, &startup, &ordinary));
    CloseHandle (ordinary.hThread);
    EXPECT_TRUE (waitFor ([&] { return ready.existsAsFile(); }));

    // The yes answers show the probe can reach a same-user process, so the no answers above come
    // from containment; taking a job fails here too.
    EXPECT_EQ (reach (juce::String ((int) ordinary.dwProcessId)), "end yes\nsuspend yes\nwrite yes\ntake handles yes\ntake job no");

    // Creating done lets the helper end; the test waits for that on hProcess before closing it.
    done.create();
    EXPECT_TRUE (waitFor ([&] { return WaitForSingleObject (ordinary.hProcess, 0) == WAIT_OBJECT_0; }));
    CloseHandle (ordinary.hProcess);
    folder.deleteRecursively();
}

TEST (WindowsLaunch, RefusesMissingPrograms)
{
    const auto folder = makeTempFolder();

    // A missing file, a folder and a default File with an empty path must all be refused.
    EXPECT_FALSE (Zel::Platform::startProgram (folder.getChildFile ("missing.exe"), {}));
    EXPECT_FALSE (Zel::Platform::startProgram (folder, {})) << "a folder is no program";
    EXPECT_FALSE (Zel::Platform::startProgram (juce::File(), {}));

    folder.deleteRecursively();
}

TEST (WindowsInstallLocation, TheScannerFallsBackToTheFixedProgramFilesFolder)
{
    // The fallback must equal the very folder the fixture wrote into the registry.
    EXPECT_EQ (Zel::Platform::getDefaultInstallFolder(), juce::File (installedByReg));
    EXPECT_EQ (Zel::Platform::getScannerProgramFileName(), "Veltro Chords - Plugin Scanner.exe");
}

TEST (WindowsFileAccess, ClearsTheReadOnlyAttributeOfFilesAndFolders)
{
    const auto folder = makeTempFolder();
    const auto file = folder.getChildFile ("Pad.VCCPreset");
    ASSERT_TRUE (file.replaceWithText ("x"));

    // The same steps for a file and for its folder: the read-only bit is set through the API, the
    // entry must not count as a link, and makeWritableByOwner must clear the bit.
    for (auto& f : { file, folder })
    {
        const auto path = f.getFullPathName().toWideCharPointer();
        ASSERT_TRUE (SetFileAttributesW (path, GetFileAttributesW (path) | FILE_ATTRIBUTE_READONLY));
        EXPECT_FALSE (Zel::Platform::isLinkEntry (f));
        EXPECT_TRUE (Zel::Platform::makeWritableByOwner (f));
        EXPECT_EQ (GetFileAttributesW (path) & FILE_ATTRIBUTE_READONLY, 0u) << f.getFullPathName();
    }

    folder.deleteRecursively();
}

TEST (WindowsFileAccess, ListsFoldersAndTellsFilesApartWhateverThePath)
{
    const auto folder = makeTempFolder();
    // The name holds non-ASCII UTF-8 bytes, so the listing must carry such names exactly.
    const auto pad = folder.getChildFile (juce::CharPointer_UTF8 ("Pad \xc3\xa9t\xc3\xa9.dll"));
    const auto lead = folder.getChildFile ("Lead.dll");
    const auto sub = folder.getChildFile ("sub");
    ASSERT_TRUE (pad.replaceWithText ("x"));
    ASSERT_TRUE (lead.replaceWithText ("y"));
    ASSERT_TRUE (sub.createDirectory());

    std::vector<Zel::Platform::FolderEntry> entries;
    ASSERT_TRUE (Zel::Platform::listFolder (folder, entries));
    juce::StringArray listed;

    // Each entry becomes its name, "/" for a folder, and " inexact" when nameIsExact is false; the
    // expected list has no " inexact", so every name must come back exact.
    for (auto& e : entries)
        listed.add (e.file.getFileName() + (e.isFolder ? "/" : "") + (e.nameIsExact ? "" : " inexact"));

    // sort (false) compares with case, giving "Lead.dll", then the Pad file, then "sub/".
    listed.sort (false);
    EXPECT_EQ (listed, juce::StringArray ("Lead.dll", pad.getFileName(), "sub/"));

    // One file by two paths is one file; two files are two.
    const auto roundabout = juce::File (sub.getFullPathName() + "\\..\\" + pad.getFileName());
    // The roundabout path reaches pad through sub and "..", so the identity must not come from the
    // path text; an empty identity would make every comparison meaningless.
    EXPECT_NE (Zel::Platform::getFileIdentity (pad), juce::String());
    EXPECT_EQ (Zel::Platform::getFileIdentity (roundabout), Zel::Platform::getFileIdentity (pad));
    EXPECT_NE (Zel::Platform::getFileIdentity (lead), Zel::Platform::getFileIdentity (pad));
    EXPECT_NE (Zel::Platform::getFileIdentity (sub), Zel::Platform::getFileIdentity (folder));

    // What is not there can be neither listed, told apart nor read.
    const auto missing = folder.getChildFile ("missing");
    // entries still holds the three entries from above, so a failed listing must also clear it.
    EXPECT_FALSE (Zel::Platform::listFolder (missing, entries));
    EXPECT_TRUE (entries.empty());
    EXPECT_EQ (Zel::Platform::getFileIdentity (missing), juce::String());
    EXPECT_FALSE (Zel::Platform::canRead (missing));
    EXPECT_TRUE (Zel::Platform::canRead (pad));
    EXPECT_TRUE (Zel::Platform::canRead (sub));

    folder.deleteRecursively();
}

TEST (WindowsLaunch, OpensOnlyFixedLinkKindsAndExistingFolders)
{
    // Accepted kinds are not opened here: that would start a browser or Explorer.
    for (const auto* refused : { "", "http://example.com", "file:///C:/windows", "javascript:alert(1)",
                                 "https://", "https:///C:/windows", "mailto:", "https://example.com/a b",
                                 "https://example.com/\"&calc", "mailto:a@b.c;calc", "https://example.com/\\x",
                                 "C:\\no\\such\\folder", "relative\\folder", "notepad.exe" })
    {
        // Refused here: an empty text, schemes other than the fixed kinds, https without a proper
        // host, a bare mailto:, text with a space, quote, ampersand, semicolon or backslash, a
        // missing or relative folder, and a program name.
        SCOPED_TRACE (refused);
        EXPECT_FALSE (Zel::Platform::openLinkOrFolder (refused));
    }

    EXPECT_FALSE (Zel::Platform::openLinkOrFolder (juce::String::fromUTF8 ("https://example.com/\xc3\xa4"))) << "not ASCII";
}

//==============================================================================
TEST (WindowsForeground, TellsOurWindowFromAnotherProcessWindow)
{
    const auto folder = makeTempFolder();
    const auto ready = folder.getChildFile ("ready");
    const auto done = folder.getChildFile ("done");

    // The helper shows a window in another process, creates ready, and ends once done appears.
    ASSERT_TRUE (Zel::Platform::startProgram (juce::File (VELTRO_ARGUMENT_ECHO),
                                              { "--window", ready.getFullPathName(), done.getFullPathName() }));
    ASSERT_TRUE (waitFor ([&] { return ready.existsAsFile(); }));

    // The other process's window is in front.
    EXPECT_TRUE (waitFor ([] { return ! Zel::Platform::isForegroundWindowOursOrUnknown(); }));

    // Now one of ours.
    WNDCLASSW windowClass = {};
    // DefWindowProcW is enough, since the window only has to exist and take the foreground.
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = L"VeltroForegroundTest";
    RegisterClassW (&windowClass);

    // WS_EX_TOPMOST and WS_VISIBLE let it come in front of the helper's window.
    const auto window = CreateWindowExW (WS_EX_TOPMOST, windowClass.lpszClassName, L"Ours", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                         20, 20, 200, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE (window, nullptr);
    SetForegroundWindow (window);

    // The test has no message loop, so each poll dispatches this thread's pending messages before
    // reading the foreground window.
    EXPECT_TRUE (waitFor ([window] {
        MSG message;

        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW (&message);

        return GetForegroundWindow() == window;
    }));
    EXPECT_TRUE (Zel::Platform::isForegroundWindowOursOrUnknown());

    DestroyWindow (window);
    done.create();
    // The helper's ready file disappearing is taken as the sign that it has ended.
    EXPECT_TRUE (waitFor ([&] { return ! ready.exists(); })) << "the helper did not end";
    folder.deleteRecursively();
}

TEST (WindowsForeground, AWindowKeptInFrontIsOwnedByTheOwnersTopLevelWindow)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = L"VeltroInFrontTest";
    RegisterClassW (&windowClass);

    // A host's window with the editor embedded in it, and an alert of ours.
    const auto host = CreateWindowExW (0, windowClass.lpszClassName, L"Host", WS_OVERLAPPEDWINDOW, 20, 20, 400, 300,
                                       nullptr, nullptr, windowClass.hInstance, nullptr);
    // The editor is a child of host, so keepInFrontOf must go up to the top-level window and make
    // host, not the child, the alert's owner.
    const auto embedded = CreateWindowExW (0, windowClass.lpszClassName, L"Editor", WS_CHILD, 0, 0, 300, 200,
                                           host, nullptr, windowClass.hInstance, nullptr);
    const auto alert = CreateWindowExW (0, windowClass.lpszClassName, L"Alert", WS_POPUP, 60, 60, 200, 100,
                                        nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE (host, nullptr);
    ASSERT_NE (embedded, nullptr);
    ASSERT_NE (alert, nullptr);

    EXPECT_EQ (GetWindow (alert, GW_OWNER), nullptr);
    EXPECT_TRUE (Zel::Platform::keepInFrontOf (alert, embedded));
    EXPECT_EQ (GetWindow (alert, GW_OWNER), host);
    // With no window to stay in front of, the call must fail.
    EXPECT_FALSE (Zel::Platform::keepInFrontOf (alert, nullptr));

    DestroyWindow (alert);
    // Destroying host also destroys its child window embedded.
    DestroyWindow (host);
}

TEST (WindowsForeground, AWindowKeptAboveOthersIsTopmostAgain)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = L"VeltroAboveTest";
    RegisterClassW (&windowClass);

    const auto window = CreateWindowExW (0, windowClass.lpszClassName, L"Hosted", WS_OVERLAPPEDWINDOW, 40, 40, 300, 200,
                                         nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE (window, nullptr);
    // Reads the WS_EX_TOPMOST bit from the window's extended style.
    const auto isTopmost = [window] { return (GetWindowLongPtrW (window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };

    EXPECT_FALSE (isTopmost());
    EXPECT_TRUE (Zel::Platform::keepAboveOtherWindows (window));
    EXPECT_TRUE (isTopmost());

    // Hidden and shown again, it is asked again, and stays topmost.
    ShowWindow (window, SW_HIDE);
    // Called again while the window is hidden, the call must still succeed, and the window must
    // still be topmost after SW_SHOWNOACTIVATE shows it without activating it.
    EXPECT_TRUE (Zel::Platform::keepAboveOtherWindows (window));
    ShowWindow (window, SW_SHOWNOACTIVATE);
    EXPECT_TRUE (isTopmost());
    // A null window must be refused.
    EXPECT_FALSE (Zel::Platform::keepAboveOtherWindows (nullptr));

    DestroyWindow (window);
}
