#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <set>

/** Finds the plug-in files of one format under a set of folders. Each real
    folder is entered once and each real file kept once, whatever links lead
    to them again, so that folders linked in a circle (or to themselves) end
    the walk instead of repeating it. A file keeps the first path that led to
    it. Folders and plug-in files that cannot be read, entries whose names the
    system cannot give as text, and the entries of a folder that may be listed
    but not searched (those that may be plug-in files or folders) are set apart
    instead of being examined.
    One walk per object; any thread.
*/
class PluginFolderWalk
{
public:
    /** format: the hosting format whose files are looked for (what it can
        load: on Windows JUCE's VST3 host loads the file inside a bundle, so
        the walk goes into the bundle); shouldStop: polled at each folder, may
        be null. The format must outlive the walk.
    */
    PluginFolderWalk (juce::AudioPluginFormat& format, std::function<bool()> shouldStop);

    /** Walks one folder and everything under it; a missing folder adds nothing. */
    void walk (const juce::File& folder);

    /** The plug-in files found, in the order the walk met them. */
    const juce::StringArray& getFiles() const noexcept { return files; }

    /** Plug-in files and folders that could not be read or named. */
    const juce::StringArray& getUnreadable() const noexcept { return unreadable; }

    bool wasStopped() const noexcept { return stopped; }

private:
    void enter (const juce::File& folder);

    juce::AudioPluginFormat& format;
    const std::function<bool()> shouldStop;
    std::set<juce::String> visitedFolders, keptFiles;
    juce::StringArray files, unreadable;
    bool stopped = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginFolderWalk)
};
