#include "../Platform.h"
#include "../LinkRules.h"
#include "WindowsHeaders.h"

#include <shellapi.h>

namespace Zel::Platform
{

namespace
{
    /** One argument quoted so that the started program's command-line parser
        (CommandLineToArgvW, the C runtime's) gives it back unchanged, whatever
        spaces, quotes or backslashes it holds.
    */
    juce::String quoteArgument (const juce::String& argument)
    {
        if (argument.isNotEmpty() && ! argument.containsAnyOf (" \t\n\v\""))
            return argument;

        juce::String result ("\"");
        int pendingBackslashes = 0;

        for (auto c : argument)
        {
            if (c == '\\')
            {
                ++pendingBackslashes;
                continue;
            }

            // Backslashes before a quote are doubled, and the quote itself escaped.
            if (c == '"')
                result << juce::String::repeatedString ("\\", pendingBackslashes * 2 + 1) << "\"";
            else
                result << juce::String::repeatedString ("\\", pendingBackslashes) << juce::String::charToString (c);

            pendingBackslashes = 0;
        }

        // Backslashes before the closing quote are doubled too.
        return result + juce::String::repeatedString ("\\", pendingBackslashes * 2) + "\"";
    }


    bool shellOpen (const juce::String& target, const juce::String& parameters)
    {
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

    juce::StringArray quoted;

    for (auto& a : arguments)
        quoted.add (quoteArgument (a));

    return shellOpen (program.getFullPathName(), quoted.joinIntoString (" "));
}

void suppressCrashReports()
{
    SetErrorMode (SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

bool openLinkOrFolder (const juce::String& linkOrFolderPath)
{
    if (! isFixedLink (linkOrFolderPath))
    {
        // A folder: an absolute path that exists.
        if (! juce::File::isAbsolutePath (linkOrFolderPath) || ! juce::File (linkOrFolderPath).isDirectory())
            return false;
    }

    return shellOpen (linkOrFolderPath, {});
}

} // namespace Zel::Platform
