#pragma once

#include "foundation/presets/Base.h"
#include "hosting/HostManager.h"
#include <atomic>

namespace VC
{

/** The current sound preset: the host manager's choice of sound source with
    its state, saved to ".VCSPreset" files and inside the plug-in state.
    Message thread only, except isInitPreset().
*/
class SoundPreset : public Zel::Presets::Base
{
public:
    /** A clean preset named "Internal Synth" over the host manager (not owned; it outlives the preset). */
    explicit SoundPreset (HostManager& manager);

    juce::String getFileExtension() const override { return "VCSPreset"; }
    Zel::Presets::FolderList getFolders() const override;

    /** "hostManager" with the host manager's part; preset files leave out its window keys. */
    void reflectContent (Zel::Reflector& r, bool asFile) override;

    /** The form inside the plug-in state: "isInitPreset" on the element itself,
        then "Info" with "dirty" and "lastSelectedFile", then the sound.
    */
    bool reflectState (Zel::Reflector& r);

    HostManager* hostManager = nullptr;
    CustomKnownPluginList* knownPlugins = nullptr;

    /** The current sound is a plug-in's own initial state chosen from the synth
        menu rather than a preset file. Any thread.
    */
    bool isInitPreset() const noexcept { return initPreset.load(); }

    /** Saved with the state: a change is announced as a change of the preset's state. */
    void setInitPreset (bool isInit);

private:
    std::atomic<bool> initPreset { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundPreset)
};

} // namespace VC
