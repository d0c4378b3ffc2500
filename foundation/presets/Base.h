#pragma once

#include "PresetState.h"

namespace Zel::Presets
{

/** The base of every preset kind. It keeps the preset's state (description,
    folders, current file, dirty flag), writes and reads preset files with the
    root "Tree", and reflects the same data inside the plug-in state. A kind
    supplies its extension, folders and content.

    Saving and loading run on the message thread; the state's accessors may be
    used from preset-list threads.
*/
class Base
{
public:
    /** Name "Default", stamped with the current version, product and maker;
        no folders until the kind calls state.setLocation.
    */
    Base();
    virtual ~Base();

    /** Stores the flag and returns the previous value; a change bumps the
        change counter. No lock.
    */
    virtual bool setDirty (bool value);

    /** The kind's file extension without the dot. */
    virtual juce::String getFileExtension() const;

    /** Same product and maker (ignoring case) and a version not below the minimum. */
    virtual bool isCompatible (const Info& info) const;

    /** "Factory" and "User" preset folders of this kind. */
    virtual FolderList getFolders() const;

    /** Reflects the kind's own content next to "Info". */
    virtual void reflectContent (Reflector& r, bool asFile);

    virtual Version getMinimumVersion() const;

    /** Saves or loads depending on the reflector; asFile selects the file form
        (true) or the form inside the plug-in state (false). True when saving,
        or when a load took the content.
    */
    bool reflect (Reflector& r, bool asFile);
    void save (Reflector& r, bool asFile);

    /** True only when the Info was accepted and the content was read; a state
        or file below the minimum version changes nothing.
    */
    bool load (Reflector& r, bool asFile);

    /** Writes the preset to the path, naming it after the file. When the file
        lies in the user folder the preset takes the file, the name and a clean
        flag; elsewhere only the file is written and the preset stays as it was.
        Nothing of the preset changes when the write fails (result false).
    */
    bool saveToFile (const juce::String& path);

    /** Loads a preset file. True only when a valid Info and the content were
        read; then the preset is clean. Otherwise nothing changes. The current
        file is left to the caller.
    */
    bool loadFromFile (const juce::String& path);

    PresetState state;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Base)
};

} // namespace Zel::Presets
