/*
 * Holds one preset kind's Info, current file path, folder list, extension and dirty flag behind a
 * lock, with the dirty flag and a change counter kept as atomics. Each mutator compares old and
 * new values while holding the lock and records whether anything differed. It then releases the
 * lock and only afterwards calls announce, so listeners on changes run unlocked and may read the
 * state back. reflect either writes the Info, the dirty flag and a path relative to the factory or
 * user folder, or reads them back. On reading, it checks that path against the preset folders
 * before adopting it.
 */
#include "PresetState.h"

namespace Zel::Presets
{

namespace
{
    // Empty when either path is empty, so a state with no current file or no configured folder
    // saves an empty lastSelectedFile.
    juce::String relativeSavedPath (const juce::String& current, const juce::String& folder)
    {
        if (current.isEmpty() || folder.isEmpty())
            return {};

        return juce::File (current).getRelativePathFrom (juce::File (folder));
    }

    // Compares field by field; the mutators use it to decide whether replacing the Info must be
    // announced.
    bool sameInfo (const Info& a, const Info& b)
    {
        return a.factory == b.factory && a.company == b.company && a.product == b.product && a.name == b.name && a.author == b.author && a.version == b.version;
    }
}

void PresetState::announce (bool changed)
{
    if (changed)
        changes.callAll();
}

bool PresetState::storeDirty (bool value)
{
    // exchange stores the new value and returns the old one in a single atomic step, so when two
    // threads both set true from false, only one of them sees a change and bumps the counter.
    if (dirty.exchange (value) == value)
        return false;

    ++changeCount;
    return true;
}

void PresetState::reflect (Reflector& r)
{
    auto changed = false;

    {
        const juce::ScopedLock sl (lock);

        // Saving writes under the lock and returns without announcing, since nothing in the state
        // changes.
        if (! r.isLoading())
        {
            info.reflect (r);

            bool savedDirty = dirty.load();
            Zel::reflect (r, "dirty", savedDirty);
            // The base folder follows info.factory: a factory preset at <factory>/Pads/Warm.ext is
            // stored as Pads/Warm.ext.
            r.setProperty ("lastSelectedFile", relativeSavedPath (currentFile, getFolderLocked (info.factory ? "Factory" : "User")));
            return;
        }

        // The old values are kept so that loading announces only when it actually altered
        // something.
        const auto oldInfo = info;
        const auto oldFile = currentFile;
        info.reflect (r);

        bool loadedDirty = dirty.load();
        Zel::reflect (r, "dirty", loadedDirty);

        // Uses the factory flag just loaded, so the relative text is resolved against the same
        // kind of folder it was saved from.
        const auto folder = getFolderLocked (info.factory ? "Factory" : "User");
        auto text = r.getProperty ("lastSelectedFile").toString();

#if ! JUCE_WINDOWS
        // States saved on Windows carry backslashes in the relative part.
        text = text.replaceCharacter ('\\', '/');
#endif

        // Cleared first: an empty text, an unknown folder or a path outside the preset folders all
        // leave no current file, not the previous one.
        currentFile = {};

        if (folder.isNotEmpty() && text.isNotEmpty())
        {
            const auto candidate = juce::File (folder).getChildFile (text);

            // Rejects parts such as ../ that lead out of the folders, and files with another
            // extension; it locks again, which works because juce::CriticalSection is re-entrant.
            if (isInsidePresetFolders (candidate))
                currentFile = candidate.getFullPathName();
        }

        // storeDirty sits on its own line so that the || below can never skip storing the flag.
        changed = storeDirty (loadedDirty);
        changed = changed || ! sameInfo (oldInfo, info) || oldFile != currentFile;
    }

    // Outside the lock, so listeners may call back into this state.
    announce (changed);
}

void PresetState::assign (const PresetState& other)
{
    // Going through a snapshot means the other state's lock and this one are never held at the
    // same time.
    setSnapshot (other.getSnapshot());
}

void PresetState::setInfo (const Info& newInfo)
{
    auto changed = false;

    {
        const juce::ScopedLock sl (lock);
        // Taking a new Info always clears dirty; the flag is stored before the comparison so a
        // short-circuit cannot skip it.
        changed = storeDirty (false);
        changed = ! sameInfo (info, newInfo) || changed;
        info = newInfo;
    }

    announce (changed);
}

Info PresetState::getInfo() const
{
    const juce::ScopedLock sl (lock);
    return info;
}

juce::String PresetState::getName() const
{
    const juce::ScopedLock sl (lock);
    return info.name;
}

void PresetState::setName (const juce::String& newName)
{
    auto changed = false;

    {
        const juce::ScopedLock sl (lock);
        // Renaming leaves the dirty flag as it is.
        changed = info.name != newName;
        info.name = newName;
    }

    announce (changed);
}

juce::String PresetState::getExtension() const
{
    const juce::ScopedLock sl (lock);
    return extension;
}

juce::String PresetState::getCurrentFile() const
{
    const juce::ScopedLock sl (lock);
    return currentFile;
}

void PresetState::setCurrentFile (const juce::String& path)
{
    auto changed = false;

    {
        const juce::ScopedLock sl (lock);
        // Stored as given, with no check against the preset folders; only reflect checks paths.
        changed = currentFile != path;
        currentFile = path;
    }

    announce (changed);
}

PresetState::Snapshot PresetState::getSnapshot() const
{
    const juce::ScopedLock sl (lock);
    // The three values are read under one lock, but setDirty takes no lock and can still change
    // the flag in parallel.
    return { info, currentFile, dirty.load() };
}

void PresetState::setSnapshot (const Snapshot& snapshot)
{
    auto changed = false;

    {
        const juce::ScopedLock sl (lock);
        changed = storeDirty (snapshot.dirty);
        changed = ! sameInfo (info, snapshot.info) || currentFile != snapshot.currentFile || changed;
        info = snapshot.info;
        currentFile = snapshot.currentFile;
    }

    announce (changed);
}

// Changes nothing that is announced, and a current file that now lies outside the new folders is
// kept.
void PresetState::setLocation (const FolderList& newFolders, const juce::String& newExtension)
{
    const juce::ScopedLock sl (lock);
    folders = newFolders;
    extension = newExtension;
}

juce::String PresetState::getFolder (const juce::String& key)
{
    const juce::ScopedLock sl (lock);
    return getFolderLocked (key);
}

// The caller holds the lock. A missing key is appended with an empty path, which is why this is
// not const: with folders {Factory: /a}, asking for User appends (User, "") and returns empty.
juce::String PresetState::getFolderLocked (const juce::String& key)
{
    for (auto& entry : folders)
        if (entry.first == key)
            return entry.second;

    folders.emplace_back (key, juce::String());
    return {};
}

bool PresetState::isInsidePresetFolders (const juce::File& file) const
{
    const juce::ScopedLock sl (lock);

    // An empty extension accepts no file at all.
    if (extension.isEmpty() || ! file.hasFileExtension (extension))
        return false;

    // Entries with an empty path are skipped; isAChildOf matches files at any depth below a
    // folder.
    for (auto& entry : folders)
        if (entry.second.isNotEmpty() && file.isAChildOf (juce::File (entry.second)))
            return true;

    return false;
}

bool PresetState::setDirty (bool value)
{
    const auto changed = storeDirty (value);
    announce (changed);
    // A change means the old value was the opposite of value, and no change means it already
    // equalled value, so this yields the previous flag either way: clean, then setDirty (true),
    // returns false.
    return changed ? ! value : value;
}

// Relative or empty paths are skipped and the search goes on, so a later absolute entry under a
// duplicate key can still be returned.
juce::File getFolderNamed (const FolderList& folders, const juce::String& key)
{
    for (auto& entry : folders)
        if (entry.first == key && juce::File::isAbsolutePath (entry.second))
            return juce::File (entry.second);

    return {};
}

} // namespace Zel::Presets
