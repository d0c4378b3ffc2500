#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <set>

/** Finds the plug-in files of one format under a set of folders. Each real
    folder is entered once and each real file kept once, whatever links lead
    to them again, so that folders linked in a circle (or to themselves) end
    the walk instead of repeating it. A file keeps the first path that led to
    it. Folders and plug-in files that cannot be read, and entries whose names
    the system cannot give as text, are set apart instead of being examined.
    One walk per object; any thread.
*/
class PluginFolderWalk
{
public:
    /** formatName: "VST" or "VST3"; shouldStop: polled at each folder, may be null. */
    PluginFolderWalk (juce::String formatName, std::function<bool()> shouldStop);

    /** Walks one folder and everything under it; a missing folder adds nothing. */
    void walk (const juce::File& folder);

    /** The plug-in files found, in the order the walk met them. */
    const juce::StringArray& getFiles() const noexcept { return files; }

    /** Plug-in files and folders that could not be read or named. */
    const juce::StringArray& getUnreadable() const noexcept { return unreadable; }

    bool wasStopped() const noexcept { return stopped; }

private:
    void enter (const juce::File& folder);

    const juce::String formatName;
    const std::function<bool()> shouldStop;
    std::set<juce::String> visitedFolders, keptFiles;
    juce::StringArray files, unreadable;
    bool stopped = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginFolderWalk)
};
