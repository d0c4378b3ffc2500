#pragma once

#include "engine/sound/SoundPreset.h"
#include "foundation/presets/Tree.h"

/** The presets of one known synthesiser: its factory and user trees and its
    sub-menu, which ends with the synthesiser's init entry.
*/
struct SynthPresetFolder
{
    Zel::Presets::PresetState* presetState = nullptr;
    MPEPluginDescription description;
    Zel::Presets::DescriptionFactory loader;
    Zel::Presets::Menu menu;
    std::vector<Zel::Presets::Tree> trees;
    int initKey = 0; ///< the key of this synthesiser's init entry
};

/** The sound presets found on disk, listed per known synthesiser in folders
    named after it and its format ("Example Synth (VST3)"). Preset keys run
    from 1 to keyCounter across all synthesisers; init entries have the keys
    2000000000 plus the plug-in's index in the known-plug-in list.

    refresh runs on the sound menu's background thread on a list the menu does
    not show; selectByKey, getByKey and the fields are read on the message
    thread on the list being shown.
*/
class SoundPresetList
{
public:
    static constexpr int firstInitKey = 2000000000;

    SoundPresetList (VC::SoundPreset& currentPreset, CustomKnownPluginList& knownPluginList);

    /** Rebuilds the synthesiser entries and the menu, creating missing
        per-synthesiser folders; shouldStop is asked before each synthesiser
        and folder and by the trees between files.
    */
    void refresh (std::function<bool()> shouldStop);

    /** Loads the preset with that key (which switches the sound); a key without
        a preset, or a file that is gone or does not load, changes nothing and
        gives false. Never given init keys. Message thread only.
    */
    bool selectByKey (int key);

    Zel::Presets::Description getByKey (int key) const;

    /** The listed synthesiser whose init entry has this key, or null. */
    const MPEPluginDescription* getInitDescription (int key) const;
    int getNumEntries() const { return keyCounter; }

    /** The folder under which a synthesiser's presets lie, safe as one folder
        name: its name, " (", its format, ")". Empty when nothing usable is left.
    */
    static juce::String getFolderNameFor (const juce::PluginDescription& description);

    /** Whether the menu lists this known plug-in: it has a folder name and, for
        VST2 and VST3, its file still exists where the list says.
    */
    static bool isListed (const juce::PluginDescription& description);

    Zel::Presets::Menu menu;
    juce::String currentIdentifier;
    VC::SoundPreset* preset = nullptr;
    int selectedKey = -4;
    CustomKnownPluginList* knownPlugins = nullptr;
    std::vector<SynthPresetFolder> synths;
    int keyCounter = 0;
    int initKeyCounter = firstInitKey;

private:
    void addSynth (const MPEPluginDescription& description, const juce::String& folderName,
                   const std::function<bool()>& shouldStop);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundPresetList)
};
