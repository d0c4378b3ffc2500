/*
 * The chord-preset specialisation of PresetSelectionBase. The base drives the combo box, the
 * refresh thread and the menu; this class supplies the lists, the command rows, the shown name and
 * the file actions. Two ChordPresetLists alternate: the one picked by chordFirstListActive is
 * shown, and the other is rebuilt in the background through refreshInactiveList. Actions that add
 * or change files request a refresh so the list follows the folders. Picking an entry loads it
 * through the active list's selectByKey and then redraws the list.
 */
#include "ChordPresetSelectionComp.h"
#include "engine/state/ProcessorState.h"
#include "foundation/presets/PresetFiles.h"
#include "foundation/presets/PresetRoots.h"

namespace VC
{

namespace
{
    enum class ChordCommand
    {
        refresh,
        openUserFolder,
        save,
        saveAs,
        import,
        init,
        copyState,
        pasteState
    };

    // separatorBefore puts a menu separator above the row.
    struct CommandRow
    {
        ChordCommand command;
        bool separatorBefore;
    };

    // The command menu, top to bottom; the combo's list ends with the same items.
    constexpr CommandRow chordCommandRows[] = {
        { ChordCommand::refresh, false },
        { ChordCommand::openUserFolder, true },
        { ChordCommand::save, false },
        { ChordCommand::saveAs, false },
        { ChordCommand::import, false },
        { ChordCommand::init, true },
        { ChordCommand::copyState, true },
        { ChordCommand::pasteState, false },
    };
}

ChordPresetSelectionComp::ChordPresetSelectionComp (ProcessorState& stateToUse, float sideFractionToUse)
    : PresetSelectionBase ("cPresetBackgroundRefresh", stateToUse, stateToUse.chordPreset,
                           stateToUse.chordRefreshState, stateToUse.chordFirstListActive,
                           std::make_unique<ArrowedComboBoxLnF>(), std::make_unique<VC::PresetMenu> ("PresetMenu"))
    , chordPreset (stateToUse.chordPreset)
    , sideFraction (sideFractionToUse)
{
    // The user and factory folders are found by name among the preset's folders.
    const auto folders = chordPreset.getFolders();
    userFolder = Zel::Presets::getFolderNamed (folders, "User");
    factoryFolder = Zel::Presets::getFolderNamed (folders, "Factory");

    setName ("ChordPresetSelectionComp");
    addAndMakeVisible (getComboBox());
    addAndMakeVisible (nextSwitch);
    addAndMakeVisible (previousSwitch);

    // Right clicks reach the strip through the combo.
    setInterceptsMouseClicks (false, true);
    getComboBox().addMouseListener (this, false);

    start();
}

ChordPresetSelectionComp::~ChordPresetSelectionComp()
{
    stop();
    getComboBox().removeMouseListener (this);
}

ChordPresetList& ChordPresetSelectionComp::getActiveList()
{
    // The shown list is never the one being rebuilt, so the open menu does not change while the
    // user reads it.
    return isFirstListActive() ? state.chordListFirst : state.chordListSecond;
}

ChordPresetList& ChordPresetSelectionComp::getInactiveList()
{
    return isFirstListActive() ? state.chordListSecond : state.chordListFirst;
}

//==============================================================================
void ChordPresetSelectionComp::refreshInactiveList (const std::function<bool()>& shouldStop)
{
    // shouldStop is passed on so a rebuild can end early.
    getInactiveList().refresh (shouldStop);
}

void ChordPresetSelectionComp::addListItems (juce::PopupMenu& root)
{
    VC::PresetMenu::appendMenu (root, getActiveList().menu);
}

std::vector<PresetSelectionBase::Command> ChordPresetSelectionComp::getCommands()
{
    const auto refreshState = getRefreshState();
    // In any other refresh state the item reads "Refreshing..." and is greyed out.
    const auto refreshable = refreshState == idle || refreshState == rebuilt;

    std::vector<Command> commands;

    for (auto& row : chordCommandRows)
    {
        Command c;
        c.separatorBefore = row.separatorBefore;

        switch (row.command)
        {
            case ChordCommand::refresh:
                c.text = refreshable ? "Refresh Chord Presets" : "Refreshing...";
                c.enabled = refreshable;
                c.run = [this] { requestRefresh(); };
                break;
            case ChordCommand::openUserFolder:
                c.text = "Open User Presets Folder";
                c.run = [this] { openUserFolder(); };
                break;
            case ChordCommand::save:
                c.text = "Save";
                // Factory presets cannot be overwritten, only saved as a new file.
                c.enabled = ! chordPreset.state.getInfo().factory;
                // Saving keeps the same file, so only the shown name is redrawn. If savePreset
                // falls back to savePresetAs, that path requests its own refresh.
                c.run = [this] { savePreset(); showActiveList(); };
                break;
            case ChordCommand::saveAs:
                c.text = "Save as a new Chord Preset";
                c.run = [this] { savePresetAs(); requestRefresh(); };
                break;
            case ChordCommand::import:
                c.text = "Import Chord Preset";
                c.run = [this] { importPreset(); requestRefresh(); };
                break;
            case ChordCommand::init:
                c.text = "Init Preset";
                c.run = [this] { initPreset(); requestRefresh(); };
                break;
            case ChordCommand::copyState:
                c.text = "Copy Plugin State";
                c.run = [this] { copyPluginState(); };
                break;
            case ChordCommand::pasteState:
                c.text = "Paste Plugin State";
                c.run = [this] { pastePluginState(); };
                break;
        }

        commands.push_back (std::move (c));
    }

    return commands;
}

juce::String ChordPresetSelectionComp::getShownName (bool unlisted)
{
    auto text = chordPreset.state.getName();

    // A dirty preset named "Bass" shows "Bass*". The endsWith test keeps a name that already ends
    // in "*" from getting a second one.
    if (chordPreset.state.isDirty() && ! text.endsWith ("*"))
        text << "*";

    // A preset whose file is not listed is marked, except the unsaved default.
    if (unlisted && text != "Default" && text != "Default*")
        text = "!" + text;

    return text;
}

//==============================================================================
void ChordPresetSelectionComp::showActiveList()
{
    shownKey = getActiveList().selectedKey;
    buildMenu();
    // keyNotListed means the current preset has no entry in the list, so the help warns that its
    // file is missing.
    setHelpText (shownKey == keyNotListed ? missingFileHelpText : normalHelpText);
}

void ChordPresetSelectionComp::selectMenuItem()
{
    // A command item was chosen: its action ran, nothing is loaded.
    if (takeSkipFlag())
    {
        showActiveList();
        return;
    }

    // Only ids from 1 to the entry count are list entries loaded here; any other id just redraws
    // the list.
    const auto id = getComboBox().getSelectedId();
    auto& list = getActiveList();

    // A listed file that is gone or unreadable meanwhile: the list is out of date.
    if (id >= 1 && id <= list.getNumEntries() && ! list.selectByKey (id))
        requestRefresh();

    showActiveList();
}

//==============================================================================
void ChordPresetSelectionComp::savePreset()
{
    const auto path = chordPreset.state.getCurrentFile();
    // A relative or empty path gives a default File, which fails existsAsFile and so leads to Save
    // As.
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

    // The file must still be this preset's own: there, named after it, and a chord preset.
    if (! file.existsAsFile() || file.getFileNameWithoutExtension() != chordPreset.state.getName() || ! isCompatibleFile (file))
    {
        savePresetAs();
        return;
    }

    chordPreset.saveToFile (path);
}

void ChordPresetSelectionComp::savePresetAs()
{
    ensureUserFolder();

    chooseFile (makeRequest ("Save as a new Chord Preset", userFolder, true), [this] (const juce::File& chosen) {
        // The chosen name gets the preset extension before saving.
        chordPreset.saveToFile (withPresetExtension (chosen).getFullPathName());

        // The new file must be listed, or the preset would show as missing.
        requestRefresh();
    });
}

void ChordPresetSelectionComp::importPreset()
{
    ensureUserFolder();

    chooseFile (makeRequest ("Import Chord Preset", userFolder, false), [this] (const juce::File& file) {
        // A failed load keeps the current preset, which must not be saved as the import.
        if (isCompatibleFile (file) && chordPreset.loadFromFile (file.getFullPathName()))
            saveIntoUserFolderUnique();

        requestRefresh();
    });
}

juce::File ChordPresetSelectionComp::saveIntoUserFolderUnique()
{
    return saveIntoFolderUnique (userFolder);
}

void ChordPresetSelectionComp::initPreset()
{
    chordPreset.initialise();
}

void ChordPresetSelectionComp::openUserFolder()
{
    ensureUserFolder();

    // openFolder is optional, and the folder may still be missing if ensureUserFolder could not
    // create it.
    if (services.openFolder != nullptr && userFolder.isDirectory())
        services.openFolder (userFolder);
}

void ChordPresetSelectionComp::ensureUserFolder()
{
    // There is nothing to prepare when no user folder was found at construction.
    if (userFolder == juce::File())
        return;

    if (! userFolder.hasWriteAccess())
    {
        const auto root = Zel::Presets::getUserPresetRoot();

        // Write access is restored only for a folder below the user preset root; folders elsewhere
        // are left as they are.
        if (userFolder.isAChildOf (root))
            Zel::Presets::restoreWriteAccessBelow (root);
    }

    Zel::Presets::ensurePresetFolder (userFolder);
}

void ChordPresetSelectionComp::resized()
{
    // The two arrow areas take sideFraction each and the combo takes the rest: 0.1 gives 0.1, 0.8
    // and 0.1.
    layOut (sideFraction, 1.0f - 2.0f * sideFraction);
}

} // namespace VC
