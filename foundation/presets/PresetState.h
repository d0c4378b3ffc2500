#pragma once

#include "Info.h"
#include "../events/CallbackList.h"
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

    The fields are guarded by a lock, so that preset-list threads can read the
    extension and the current file while the message thread works; the dirty
    flag and the change counter are atomics.

    Every change of the Info, the current file or the dirty flag, whatever makes
    it, is announced once through `changes`, after the lock is released.
*/
class PresetState
{
public:
    PresetState() = default;

    /** What the plug-in state keeps of a preset besides its content. */
    struct Snapshot
    {
        Info info;
        juce::String currentFile;
        bool dirty = false;
    };

    /** The Info, then "dirty" and "lastSelectedFile" (relative to the factory
        folder for a factory preset, else to the user folder). On loading, a
        "lastSelectedFile" that does not name a file with this kind's extension
        inside one of its folders leaves no current file. Saving stamps the live
        Info (Info::reflect) without announcing it: the saved tree holds it.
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

    /** The Info, current file and dirty flag, read together. */
    Snapshot getSnapshot() const;

    /** Replaces the Info, current file and dirty flag together (one announcement). */
    void setSnapshot (const Snapshot& snapshot);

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
        the change counter. Takes no lock: callable from any thread.
    */
    bool setDirty (bool value);
    bool isDirty() const { return dirty.load(); }

    /** Moves whenever the dirty flag changes value (the preset menus poll it),
        and when bumpChangeCount() asks views to look again.
    */
    int getChangeCount() const { return changeCount.load(); }
    void bumpChangeCount() noexcept { ++changeCount; }

    /** Called on the changing thread after every change of the Info, the
        current file or the dirty flag (the message thread, in the plug-in).
    */
    Events::CallbackList changes;

private:
    /** Stores the flag, bumping the change counter on a change; false when
        nothing changed. Takes no lock itself.
    */
    bool storeDirty (bool value);
    void announce (bool changed);
    juce::String getFolderLocked (const juce::String& key);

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
