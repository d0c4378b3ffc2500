/*
 * Starts programs and opens links or folders through the Windows shell, and sets the process error
 * mode. startProgram quotes the program path and each argument with quoteArgument, joins them into
 * one command line and creates the process without waiting for it. openLinkOrFolder passes a path
 * to shellOpen only when isFixedLink accepts it or it is an existing absolute folder.
 */
#include "../Platform.h"
#include "../LinkRules.h"
#include "QuoteArgument.h"
#include "WindowsHeaders.h"

#include <shellapi.h>

namespace Zel::Platform
{

namespace
{
    bool shellOpen (const juce::String& target, const juce::String& parameters)
    {
        // Only the open verb is used; empty parameters are passed as null, so the shell gets no
        // parameter string at all.
        const auto result = ShellExecuteW (nullptr, L"open", target.toWideCharPointer(),
                                           parameters.isEmpty() ? nullptr : parameters.toWideCharPointer(),
                                           nullptr, SW_SHOWNORMAL);

        // ShellExecuteW reports success as a value above 32.
        return reinterpret_cast<INT_PTR> (result) > 32;
    }
}

bool startProgram (const juce::File& program, const juce::StringArray& arguments)
{
    if (! program.existsAsFile())
        return false;

    // The program path is quoted into the command line as well, because the started program's
    // parser reads its first argument from this line, not from the first CreateProcessW argument.
    juce::StringArray quoted (quoteArgument (program.getFullPathName()));

    for (auto& a : arguments)
        quoted.add (quoteArgument (a));

    auto commandLine = quoted.joinIntoString (" ");
    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    PROCESS_INFORMATION info {};

    // No handle of the host's is inherited (bInheritHandles FALSE), whatever
    // the host made inheritable; the program is not waited for.
    if (! CreateProcessW (program.getFullPathName().toWideCharPointer(), const_cast<wchar_t*> (commandLine.toWideCharPointer()),
                          nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &info))
        return false;

    // Both handles are closed at once: the process keeps running, and the host keeps no handle to
    // it.
    CloseHandle (info.hThread);
    CloseHandle (info.hProcess);
    return true;
}

void suppressCrashReports()
{
    // Replaces the whole error mode rather than adding to it, so the system shows no
    // critical-error, fault or open-file dialog for this process.
    SetErrorMode (SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

bool openLinkOrFolder (const juce::String& linkOrFolderPath)
{
    // A fixed link goes to the shell as it is; anything else must pass the folder check first.
    if (! isFixedLink (linkOrFolderPath))
    {
        // A folder: an absolute path that exists.
        if (! juce::File::isAbsolutePath (linkOrFolderPath) || ! juce::File (linkOrFolderPath).isDirectory())
            return false;
    }

    return shellOpen (linkOrFolderPath, {});
}

} // namespace Zel::Platform
