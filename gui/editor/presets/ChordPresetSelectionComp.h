#pragma once

#include "PresetSelectionBase.h"
#include "gui/editor/PanelGeometry.h"

class ChordPresetList;

namespace VC
{

class ChordPreset;

/** The chord-preset strip at the top of the main panel: picks, steps through,
    saves, imports and resets chord presets, opens the user preset folder, and
    copies or pastes the whole plug-in state as text. Its thread
    "cPresetBackgroundRefresh" rebuilds the chord list that is not shown.
    Message thread.
*/
class ChordPresetSelectionComp : public PresetSelectionBase
{
public:
    /** The previous and next areas' share of the strip's width: their design
        units of the strip's rectangle on the edition's panel.
    */
    static constexpr float sideFractionFor (PanelGeometry::Edition edition)
    {
        const auto strip = PanelGeometry::areaOf (PanelGeometry::Control::chordPresetMenu, edition);
        return (float) PanelGeometry::presetArrowWidth / (float) strip.width;
    }

    explicit ChordPresetSelectionComp (ProcessorState& state,
                                       float sideFraction = sideFractionFor (PanelGeometry::builtEdition));
    ~ChordPresetSelectionComp() override;

    void showActiveList() override;
    void selectMenuItem() override;

    /** Overwrites the current preset's own file, or asks for a new one ("Save as")
        when that file is gone, is named otherwise or holds another kind of preset.
    */
    void savePreset();
    void savePresetAs();

    /** Loads a compatible preset file and keeps a copy in the user folder. */
    void importPreset();

    /** "Default": eight empty slots, no file, clean. */
    void initPreset();

    void openUserFolder();

    /** Makes the user folder a writable directory. */
    void ensureUserFolder();

    /** Saves the preset into the user folder under a name no file there has. */
    juce::File saveIntoUserFolderUnique();

    const juce::File& getUserFolder() const noexcept { return userFolder; }

    void resized() override;

    static constexpr const char* normalHelpText = ">1^1Chord Preset Menu ^2- Save, edit and change chord presets here";
    static constexpr const char* missingFileHelpText = ">1^1Warning ^2- The Preset file does not exist. However, the data will be saved inside the DAW project.";

private:
    void refreshInactiveList (const std::function<bool()>& shouldStop) override;
    void addListItems (juce::PopupMenu& root) override;
    std::vector<Command> getCommands() override;
    juce::String getShownName (bool unlisted) override;
    void prepareFolders() override { ensureUserFolder(); }

    ChordPresetList& getActiveList();
    ChordPresetList& getInactiveList();

    VC::ChordPreset& chordPreset;
    const float sideFraction;
    juce::File userFolder, factoryFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordPresetSelectionComp)
};

} // namespace VC
