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
