/*
 * Implements the behaviour shared by every preset kind. The constructor stamps a default Info, and
 * reflect dispatches to save or load. saveToFile and loadFromFile wrap writeFile and readFile.
 * saveToFile edits a snapshot of the state before writing, and puts the old snapshot back when the
 * write fails or the file lies outside the user folder. Loads check the read version against
 * getMinimumVersion before touching the state, so a refused load leaves the state as it was.
 */
#include "Base.h"
#include "Description.h"
#include "PresetFiles.h"
#include "PresetRoots.h"

namespace Zel::Presets
{

Base::Base()
{
    Info info;
    info.version = getCurrentPresetVersion();
    info.product = getPresetProductName();
    info.company = getPresetMakerName();
    info.name = "Default";
    state.setInfo (info);
}

Base::~Base() = default;

bool Base::setDirty (bool value)
{
    return state.setDirty (value);
}

juce::String Base::getFileExtension() const
{
    return "xml";
}

bool Base::isCompatible (const Info& info) const
{
    const auto own = state.getInfo();

    // A file whose product and maker differ from this build's only in letter case is still
    // compatible; one stamped below the minimum version is not.
    return info.product.equalsIgnoreCase (own.product) && info.company.equalsIgnoreCase (own.company) && info.version >= getMinimumVersion();
}

FolderList Base::getFolders() const
{
    // Both paths come from getPresetChildFolder, so an empty root gives an empty path instead of a
    // folder at the file-system root.
    return { { "Factory", getPresetChildFolder (getFactoryPresetRoot(), { "Presets", "Factory" }).getFullPathName() },
             { "User", getPresetChildFolder (getUserPresetRoot(), { "Presets", "User" }).getFullPathName() } };
}

void Base::reflectContent (Reflector&, bool)
{
}

Version Base::getMinimumVersion() const
{
    return Version (0, 2, 2);
}

bool Base::reflect (Reflector& r, bool asFile)
{
    // A loading reflector returns the load's result; saving has no failure to report here.
    if (r.isLoading())
        return load (r, asFile);

    save (r, asFile);
    return true;
}

void Base::save (Reflector& r, bool asFile)
{
    if (auto child = r.getChild ("Info"))
    {
        if (asFile)
        {
            // The stamps go into the copy only: the live Info keeps the version it was loaded with.
            auto copy = state.getInfo();
            copy.reflect (*child);
        }
        else
        {
            state.reflect (*child);
        }
    }

    // The content follows Info in both forms, and in the same order load reads it.
    reflectContent (r, asFile);
}

bool Base::load (Reflector& r, bool asFile)
{
    auto child = r.getChild ("Info");

    if (asFile)
    {
        Info loaded;
        loaded.version = Version();

        if (child != nullptr)
            loaded.reflect (*child);

        // A missing Info element, or a version below the minimum, refuses the file before the
        // state is touched.
        if (child == nullptr || loaded.version < getMinimumVersion())
            return false;

        state.setInfo (loaded);

        reflectContent (r, true);
        return true;
    }

    if (child == nullptr)
        return false;

    // The plug-in-state form carries the whole state. It is read into a fresh PresetState given
    // this kind's folders and extension, and assigned only once its version passes.
    PresetState loaded;
    loaded.setLocation (getFolders(), getFileExtension());
    loaded.reflect (*child);

    if (loaded.getInfo().version < getMinimumVersion())
        return false;

    state.assign (loaded);
    reflectContent (r, false);
    return true;
}

bool Base::saveToFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);
    // This snapshot is taken before any change, and it is what restore puts back.
    const auto previous = state.getSnapshot();
    auto restore = [&] { state.setSnapshot (previous); };

    auto saved = previous;
    // The file name without extension becomes the preset name: saving to .../User/Pad.xml names it
    // Pad. A preset saved by the user is never a factory one.
    saved.info.name = file.getFileNameWithoutExtension();
    saved.info.factory = false;
    saved.currentFile = path;
    saved.dirty = false;
    state.setSnapshot (saved);

    // writeFile reflects the live state, so the new name and flags must be set before it is
    // called.
    if (! writeFile (*this, file, "Tree"))
    {
        restore();
        return false;
    }

    juce::String userFolder;

    // When no entry is named User, userFolder stays empty and the preset keeps the file, as for a
    // save into the user folder.
    for (auto& entry : getFolders())
        if (entry.first == "User")
            userFolder = entry.second;

    // A copy written elsewhere (an export) leaves the preset as it was.
    if (userFolder.isNotEmpty() && ! file.isAChildOf (juce::File (userFolder)))
        restore();

    return true;
}

bool Base::loadFromFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);
    const Description description (file);

    // The Description reads the file once to check its Info; readFile then reads the file again
    // for the content.
    if (! description.info.isValid() || ! readFile (*this, file))
        return false;

    // The loaded preset is marked clean; the current file is not set here.
    setDirty (false);
    return true;
}

} // namespace Zel::Presets
