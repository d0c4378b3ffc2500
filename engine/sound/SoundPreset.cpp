/*
 * Binds the host manager's sound source to the generic preset machinery: preset folders under the
 * factory and user roots, the host manager's part of a file or state, and an init-preset flag. The
 * flag is an atomic written with the plug-in state and announced through the preset state's change
 * callbacks.
 */
#include "engine/sound/SoundPreset.h"
#include "foundation/presets/PresetRoots.h"

namespace VC
{

SoundPreset::SoundPreset (HostManager& manager)
    : hostManager (&manager)
    , knownPlugins (&manager.getKnownPlugins())
{
    state.setLocation (getFolders(), getFileExtension());
    state.setName ("Internal Synth");
}

Zel::Presets::FolderList SoundPreset::getFolders() const
{
    using namespace Zel::Presets;

    return { { "Factory", getPresetChildFolder (getFactoryPresetRoot(), { "Presets", "Sound", "Factory" }).getFullPathName() },
             { "User", getPresetChildFolder (getUserPresetRoot(), { "Presets", "Sound", "User" }).getFullPathName() } };
}

void SoundPreset::reflectContent (Zel::Reflector& r, bool asFile)
{
    // Tells the host manager whether a file or the plug-in state is being written, so it can leave
    // its window keys out of files.
    hostManager->setReflectingPresetFile (asFile);

    if (auto child = r.getChild ("hostManager"))
        hostManager->reflect (*child);
}

void SoundPreset::setInitPreset (bool isInit)
{
    // exchange returns the old value, so listeners are called only on a real change.
    if (initPreset.exchange (isInit) != isInit)
        state.changes.callAll();
}

bool SoundPreset::reflectState (Zel::Reflector& r)
{
    // Saving writes the current flag; loading overwrites this local with the stored value.
    bool loaded = initPreset.load();
    Zel::reflect (r, "isInitPreset", loaded);

    if (r.isLoading())
    {
        // The flag is set before the rest of the state is loaded.
        setInitPreset (loaded);
        return load (r, false);
    }

    save (r, false);
    return true;
}

} // namespace VC
