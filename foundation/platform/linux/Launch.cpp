#include "../Platform.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace Zel::Platform
{

namespace
{
    /** posix_spawn with an argument vector: no shell ever sees the arguments. */
    bool spawnDetached (const juce::String& program, const juce::StringArray& arguments, bool searchPath)
    {
        std::vector<std::string> storage;
        storage.push_back (program.toStdString());

        for (auto& a : arguments)
            storage.push_back (a.toStdString());

        std::vector<char*> argv;

        for (auto& s : storage)
            argv.push_back (s.data());

        argv.push_back (nullptr);

        pid_t pid = 0;
        const auto result = searchPath ? posix_spawnp (&pid, storage[0].c_str(), nullptr, nullptr, argv.data(), environ)
                                       : posix_spawn (&pid, storage[0].c_str(), nullptr, nullptr, argv.data(), environ);

        if (result != 0)
            return false;

        // Reap the child when it ends, without blocking the caller.
        std::thread ([pid] { int status = 0; waitpid (pid, &status, 0); }).detach();
        return true;
    }
}

bool startProgram (const juce::File& program, const juce::StringArray& arguments)
{
    if (! program.existsAsFile())
        return false;

    return spawnDetached (program.getFullPathName(), arguments, false);
}

bool openLinkOrFolder (const juce::String& linkOrFolderPath)
{
    const auto isLink = linkOrFolderPath.startsWithIgnoreCase ("https:")
                     || linkOrFolderPath.startsWithIgnoreCase ("mailto:");

    if (! isLink)
    {
        if (! juce::File::isAbsolutePath (linkOrFolderPath) || ! juce::File (linkOrFolderPath).isDirectory())
            return false;
    }

    return spawnDetached ("xdg-open", { linkOrFolderPath }, true);
}

} // namespace Zel::Platform
