#include "PresetState.h"

namespace Zel::Presets
{

namespace
{
    juce::String relativeSavedPath (const juce::String& current, const juce::String& folder)
    {
        if (current.isEmpty() || folder.isEmpty())
            return {};

        return juce::File (current).getRelativePathFrom (juce::File (folder));
    }
}

void PresetState::reflect (Reflector& r)
{
    const juce::ScopedLock sl (lock);

    info.reflect (r);

    bool loadedDirty = dirty.load();
    Zel::reflect (r, "dirty", loadedDirty);

    const auto folder = getFolder (info.factory ? "Factory" : "User");

    if (! r.isLoading())
    {
        r.setProperty ("lastSelectedFile", relativeSavedPath (currentFile, folder));
        return;
    }

    auto text = r.getProperty ("lastSelectedFile").toString();

#if ! JUCE_WINDOWS
    // States saved on Windows carry backslashes in the relative part.
    text = text.replaceCharacter ('\\', '/');
#endif

    currentFile = {};

    if (folder.isNotEmpty() && text.isNotEmpty())
    {
        const auto candidate = juce::File (folder).getChildFile (text);

        if (isInsidePresetFolders (candidate))
            currentFile = candidate.getFullPathName();
    }

    setDirty (loadedDirty);
}

void PresetState::assign (const PresetState& other)
{
    Info otherInfo;
    juce::String otherFile;

    {
        const juce::ScopedLock sl (other.lock);
        otherInfo = other.info;
        otherFile = other.currentFile;
    }

    const juce::ScopedLock sl (lock);
    setDirty (other.dirty.load());
    currentFile = otherFile;
    info = otherInfo;
}

void PresetState::setInfo (const Info& newInfo)
{
    const juce::ScopedLock sl (lock);
    setDirty (false);
    info = newInfo;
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
    const juce::ScopedLock sl (lock);
    info.name = newName;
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
    const juce::ScopedLock sl (lock);
    currentFile = path;
}

void PresetState::setLocation (const FolderList& newFolders, const juce::String& newExtension)
{
    const juce::ScopedLock sl (lock);
    folders = newFolders;
    extension = newExtension;
}

juce::String PresetState::getFolder (const juce::String& key)
{
    const juce::ScopedLock sl (lock);

    for (auto& entry : folders)
        if (entry.first == key)
            return entry.second;

    folders.emplace_back (key, juce::String());
    return {};
}

bool PresetState::isInsidePresetFolders (const juce::File& file) const
{
    const juce::ScopedLock sl (lock);

    if (extension.isEmpty() || ! file.hasFileExtension (extension))
        return false;

    for (auto& entry : folders)
        if (entry.second.isNotEmpty() && file.isAChildOf (juce::File (entry.second)))
            return true;

    return false;
}

bool PresetState::setDirty (bool value)
{
    const auto previous = dirty.exchange (value);

    if (previous != value)
        ++changeCount;

    return previous;
}

juce::File getFolderNamed (const FolderList& folders, const juce::String& key)
{
    for (auto& entry : folders)
        if (entry.first == key && juce::File::isAbsolutePath (entry.second))
            return juce::File (entry.second);

    return {};
}

} // namespace Zel::Presets
