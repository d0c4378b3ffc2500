#pragma once

#include "Info.h"
#include <atomic>
#include <utility>
#include <vector>

namespace Zel::Presets
{

/** Folder key to full folder path, in insertion order ("Factory", "User"). */
using FolderList = std::vector<std::pair<juce::String, juce::String>>;

/** The folder filed under key whose path is absolute; none when there is no such entry. */
juce::File getFolderNamed (const FolderList& folders, const juce::String& key);

/** Everything a preset kind knows about its current preset: the description,
    where its files live, the file last loaded or saved, and the dirty flag with
    a change counter that views poll.

    The fields other than `dirty` and `changeCount` are guarded by `lock`, so
    that preset-list threads can read the extension and the current file while
    the message thread works; `dirty` and `changeCount` are atomics.
*/
struct PresetState
{
    PresetState() = default;

    /** The Info, then "dirty" and "lastSelectedFile" (relative to the factory
        folder for a factory preset, else to the user folder). On loading, a
        "lastSelectedFile" that does not name a file with this kind's extension
        inside one of its folders leaves no current file.
    */
    void reflect (Reflector& r);

    /** Takes the other state's dirty flag, current file and Info. */
    void assign (const PresetState& other);

    /** Clears the dirty flag and copies the Info. */
    void setInfo (const Info& newInfo);

    Info getInfo() const;
    juce::String getName() const;
    void setName (const juce::String& newName);

    juce::String getExtension() const;
    juce::String getCurrentFile() const;
    void setCurrentFile (const juce::String& path);

    /** Replaces the folder list and the extension (without the dot). */
    void setLocation (const FolderList& newFolders, const juce::String& newExtension);

    /** The path stored under the key (case-sensitive); a missing key is
        appended with an empty path.
    */
    juce::String getFolder (const juce::String& key);

    /** True for a path to a file with this kind's extension inside one of its
        folders. Names that come from outside (a host's project, a pasted state)
        are accepted only when this holds.
    */
    bool isInsidePresetFolders (const juce::File& file) const;

    /** Stores the flag and returns the previous value; a change of value bumps
        changeCount. No lock: callable from any thread.
    */
    bool setDirty (bool value);
    bool isDirty() const { return dirty.load(); }
    int getChangeCount() const { return changeCount.load(); }

    Info info;
    FolderList folders;
    juce::String extension;
    juce::String currentFile;
    std::atomic<int> changeCount { 0 };
    std::atomic<bool> dirty { false };
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetState)
};

} // namespace Zel::Presets
