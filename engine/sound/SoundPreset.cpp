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
    hostManager->setReflectingPresetFile (asFile);

    if (auto child = r.getChild ("hostManager"))
        hostManager->reflect (*child);
}

bool SoundPreset::reflectState (Zel::Reflector& r)
{
    bool initPreset = isInitPreset.load();
    Zel::reflect (r, "isInitPreset", initPreset);

    if (r.isLoading())
    {
        isInitPreset.exchange (initPreset);
        return load (r, false);
    }

    save (r, false);
    return true;
}

} // namespace VC
