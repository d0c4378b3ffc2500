#include "PluginFolderWalk.h"
#include "foundation/platform/Platform.h"

#include <algorithm>

namespace
{
// A file whose name says it may be a plug-in of this format, before it is looked at.
bool hasPluginExtension (const juce::File& file, const juce::String& formatName)
{
#if JUCE_WINDOWS
    constexpr const char* vst2Extension = ".dll";
#else
    constexpr const char* vst2Extension = ".so";
#endif
    return file.hasFileExtension (formatName == "VST3" ? ".vst3" : vst2Extension);
}

// A file the system cannot tell apart is at least not kept twice under one path.
juce::String identityOf (const juce::File& file)
{
    const auto identity = Zel::Platform::getFileIdentity (file);
    return identity.isNotEmpty() ? identity : "path:" + file.getFullPathName();
}
} // namespace

PluginFolderWalk::PluginFolderWalk (juce::AudioPluginFormat& pluginFormat, std::function<bool()> stop)
    : format (pluginFormat)
    , shouldStop (std::move (stop))
{
}

void PluginFolderWalk::walk (const juce::File& folder)
{
    if (folder.isDirectory())
        enter (folder);
}

void PluginFolderWalk::enter (const juce::File& folder)
{
    if (stopped || (shouldStop != nullptr && shouldStop()))
    {
        stopped = true;
        return;
    }

    const auto identity = Zel::Platform::getFileIdentity (folder);

    // Met before by another path (a link): its files are already found.
    if (identity.isEmpty() || ! visitedFolders.insert (identity).second)
        return;

    std::vector<Zel::Platform::FolderEntry> entries;

    if (! Zel::Platform::listFolder (folder, entries))
    {
        unreadable.add (folder.getFullPathName());
        return;
    }

    // The same order on every system, so that the same path wins each time.
    std::sort (entries.begin(), entries.end(),
               [] (const auto& a, const auto& b) { return a.file.getFileName() < b.file.getFileName(); });

    for (auto& entry : entries)
    {
        // A name that cannot be given back to the system names no file to load,
        // and an entry of a folder that may be read but not searched cannot be opened.
        if (! entry.nameIsExact || ! entry.wasExamined)
        {
            if (entry.isFolder || hasPluginExtension (entry.file, format.getName()))
                unreadable.add (entry.file.getFullPathName());

            continue;
        }

        if (format.fileMightContainThisPluginType (entry.file.getFullPathName()))
        {
            if (! Zel::Platform::canRead (entry.file))
                unreadable.add (entry.file.getFullPathName());
            else if (keptFiles.insert (identityOf (entry.file)).second)
                files.add (entry.file.getFullPathName());

            continue;
        }

        if (entry.isFolder)
            enter (entry.file);

        if (stopped)
            return;
    }
}
