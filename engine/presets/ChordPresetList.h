#pragma once

#include "engine/presets/ChordPreset.h"
#include "foundation/presets/Tree.h"

/** The chord presets found on disk as a menu model: one sub-menu per preset
    folder ("Factory", "User"), item IDs 1 to keyCounter, and the key of the
    preset currently loaded.

    refresh runs on the chord menu's background thread on a list the menu does
    not show; selectByKey, getByKey and the fields are read on the message
    thread on the list being shown.
*/
class ChordPresetList
{
public:
    explicit ChordPresetList (VC::ChordPreset& currentPreset);

    /** Rebuilds trees and menu; shouldStop is asked before each folder and by
        the trees between files, and ends the refresh with what was built.
    */
    void refresh (std::function<bool()> shouldStop);

    /** Loads the preset with that key into the current preset; then it is
        clean, its file is current and its key selected. A key without a
        preset, a file that is gone or unreadable changes nothing and gives
        false. Message thread only.
    */
    bool selectByKey (int key);

    /** A copy of the description with that key; an empty description (no file) when none has it. */
    Zel::Presets::Description getByKey (int key) const;

    int getNumEntries() const { return keyCounter; }

    /** The file's description when it is a compatible chord preset, else null. */
    std::unique_ptr<Zel::Presets::Description> loadDescription (const juce::File& file) const;

    int keyCounter = 0;
    Zel::Presets::Menu menu;
    VC::ChordPreset* preset = nullptr;
    int selectedKey = -4;
    Zel::Presets::FolderList folders;
    Zel::Presets::DescriptionFactory loader;
    std::vector<Zel::Presets::Tree> trees;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordPresetList)
};
