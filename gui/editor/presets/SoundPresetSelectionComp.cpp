/*
 * A sound strip: a preset combo with previous and next arrows and a switch for the hosted
 * instrument's window, built on VC::PresetSelectionBase. The base supplies the combo, the menu,
 * the refresh job named "sPresetBackgroundRefresh" and the command rows; this class fills in the
 * sound-specific hooks. Two SoundPresetLists take turns: once isReadyToRefresh allows it,
 * refreshInactiveList rebuilds the hidden one, and after a swap listSwapped and showActiveList
 * redraw from the active one. A combo choice goes through selectMenuItem, which sets the
 * HostManager's host type and the SoundPreset's name, file and init flag. Save and import finish
 * inside chooseFile callbacks and end in requestRefresh, as does a shared-timer poll that notices
 * a rescanned plug-in list.
 */
#include "SoundPresetSelectionComp.h"
#include "engine/sound/SoundPresetList.h"
#include "engine/state/ProcessorState.h"
#include "foundation/platform/Platform.h"
#include "foundation/presets/PresetFiles.h"
#include "gui/editor/PanelGeometry.h"
#include "gui/toolkit/FractionalLayout.h"
#include "gui/toolkit/SynthSelectionComboBoxLnF.h"

namespace
{
// getCommands switches over these values to set each row's text, enabled state and action, so a
// new value needs its own case there.
enum class SoundCommand
{
    refresh,
    openScanner,
    openUserFolder,
    save,
    saveAs,
    import,
    copyState,
    pasteState
};

// separatorBefore puts a separator above the row in the command menu.
struct CommandRow
{
    SoundCommand command;
    bool separatorBefore;
};

// The command menu, top to bottom; the combo's list ends with the same items.
constexpr CommandRow soundCommandRows[] = {
    { SoundCommand::refresh, false },
    { SoundCommand::openScanner, true },
    { SoundCommand::openUserFolder, true },
    { SoundCommand::save, false },
    { SoundCommand::saveAs, false },
    { SoundCommand::import, false },
    { SoundCommand::copyState, true },
    { SoundCommand::pasteState, false },
};

// The strip's areas, left to right: previous, menu, next, hosted-window switch.
namespace Geometry = VC::PanelGeometry;
// The design width of the sound menu area. Each fraction below is divided by it, so the layout
// scales with the component's actual width.
constexpr auto stripWidth = (float) Geometry::areaOf (Geometry::Control::soundPresetMenu, Geometry::Edition::product).width;
constexpr auto arrowWidth = (float) Geometry::presetArrowWidth;
constexpr auto switchWidth = (float) Geometry::hostWindowSwitchWidth;
// Example: with a 400-wide strip, 20-wide arrows and a 40-wide switch, each arrow gets 0.05, the
// combo gets (400 - 40 - 40) / 400 = 0.8 and the switch starts at 0.9.
constexpr float sideFraction = arrowWidth / stripWidth;
// The combo takes whatever the two arrows and the switch leave.
constexpr float comboFraction = (stripWidth - 2.0f * arrowWidth - switchWidth) / stripWidth;
// The switch is pinned to the right edge and starts one switch width before the end.
constexpr float windowSwitchX = (stripWidth - switchWidth) / stripWidth;
constexpr float windowSwitchWidth = switchWidth / stripWidth;

// Status values of the known-plug-in list that mean "not read yet".
constexpr int listNeverExamined = 0;
constexpr int listBeingRead = 1;

// A default File means "no such folder" and is skipped, so only a real, missing directory gets
// created. Failures of createDirectory are ignored.
void makeFolder (const juce::File& folder)
{
    if (folder != juce::File() && ! folder.exists())
        folder.createDirectory();
}
} // namespace

// The base gets the state's sound preset, refresh state and first-list flag, so ProcessorState
// holds which list is active. The switch's third action resets the saved window x to -1, and
// placeWindowBelowMenu then places the window afresh.
SoundPresetSelectionComp::SoundPresetSelectionComp (ProcessorState& stateToUse)
    : VC::PresetSelectionBase ("sPresetBackgroundRefresh", stateToUse, *stateToUse.soundPreset,
                               stateToUse.soundRefreshState, stateToUse.soundFirstListActive,
                               std::make_unique<SynthSelectionComboBoxLnF>(), std::make_unique<SynthMenu>())
    , hostManager (*stateToUse.hostManager)
    , soundPreset (*stateToUse.soundPreset)
    , hostWindowSwitch ([this] { openHostWindow (false); },
                        [this] { openHostWindow (true); },
                        [this] { hostManager.setSavedWindowPosition (hostManager.getSavedWindowPosition().withX (-1)); })
{
    // Presets are looked up by folder name. currentFolder starts as the user folder until
    // chooseCurrentFolder narrows it to an instrument's folder.
    const auto folders = soundPreset.getFolders();
    userFolder = Zel::Presets::getFolderNamed (folders, "User");
    factoryFolder = Zel::Presets::getFolderNamed (folders, "Factory");
    currentFolder = userFolder;

    // Only an absolute install location is usable; anything else would
    // resolve against the host's working directory.
    installLocation = Zel::Platform::getInstallLocation();
    // A relative or empty install location falls back to the platform default, so scannerFile is
    // always built from an absolute folder.
    const auto installFolder = juce::File::isAbsolutePath (installLocation) ? juce::File (installLocation)
                                                                            : Zel::Platform::getDefaultInstallFolder();
    scannerFile = installFolder.getChildFile (Zel::Platform::getScannerProgramFileName());

    // The shared timer calls checkKnownPlugins on every tick. The destructor swaps the callback
    // for an empty one, so a tick that comes late does nothing.
    Zel::Events::SharedTimer::addCallback (knownPluginsWatcher, [this] { checkKnownPlugins(); });

    setName ("SoundPresetSelectionComp");
    addAndMakeVisible (getComboBox());
    addAndMakeVisible (nextSwitch);
    addAndMakeVisible (previousSwitch);
    addAndMakeVisible (hostWindowSwitch);

    // Right clicks reach the strip through the synth menu and its parts.
    setInterceptsMouseClicks (false, true);
    // The listener is recursive (true), so clicks on the combo's child components also reach this
    // component. The destructor removes it.
    getComboBox().addMouseListener (this, true);

    start();
}

SoundPresetSelectionComp::~SoundPresetSelectionComp()
{
    // stop() runs first so that refresh work halts before the callback and the listener are taken
    // down.
    stop();
    knownPluginsWatcher.callback = [] {};
    getComboBox().removeMouseListener (this);
}

SoundPresetList& SoundPresetSelectionComp::getActiveList()
{
    // Both getters read the same flag in opposite ways, so the shown list and the list being
    // rebuilt are always different objects.
    return isFirstListActive() ? *state.soundListFirst : *state.soundListSecond;
}

SoundPresetList& SoundPresetSelectionComp::getInactiveList()
{
    return isFirstListActive() ? *state.soundListSecond : *state.soundListFirst;
}

//==============================================================================
bool SoundPresetSelectionComp::isReadyToRefresh()
{
    // The lists are built from the known instruments: wait until they are read.
    const auto status = hostManager.getKnownPlugins().status.load();
    // Statuses 0 and 1 mean the list is unread. Any other status lets the lists be rebuilt from
    // it.
    return status != listNeverExamined && status != listBeingRead;
}

void SoundPresetSelectionComp::refreshInactiveList (const std::function<bool()>& shouldStop)
{
    // shouldStop is passed on so the list can abandon a rebuild partway through.
    getInactiveList().refresh (shouldStop);
}

void SoundPresetSelectionComp::addListItems (juce::PopupMenu& root)
{
    // The fixed entries use negative keys (-2 and -3). These are clear of the file keys
    // 1..getNumEntries and the init keys from firstInitKey up, so selectMenuItem can tell every
    // kind of entry apart by its range.
    root.addItem (noSoundKey, "No Sound");
    root.addSeparator();
    root.addItem (internalSynthKey, "Internal Synth");
    root.addSeparator();
    VC::PresetMenu::appendMenu (root, getActiveList().menu);
}

std::vector<VC::PresetSelectionBase::Command> SoundPresetSelectionComp::getCommands()
{
    const auto refreshState = getRefreshState();
    // Refresh is offered only when no refresh is running. Otherwise the row reads "Refreshing..."
    // and is disabled.
    const auto refreshable = refreshState == idle || refreshState == rebuilt;

    std::vector<Command> commands;

    for (auto& row : soundCommandRows)
    {
        Command c;
        c.separatorBefore = row.separatorBefore;

        switch (row.command)
        {
            case SoundCommand::refresh:
                c.text = refreshable ? "Refresh Sound Presets" : "Refreshing...";
                c.enabled = refreshable;
                c.run = [this] { requestRefresh(); };
                break;
            case SoundCommand::openScanner:
                c.text = SynthSelectionComboBoxLnF::scannerItemText;
                c.run = [this] { launchPluginScanner(); };
                break;
            case SoundCommand::openUserFolder:
                c.text = "Open User Presets Folder";
                c.run = [this] { openUserFolder(); };
                break;
            case SoundCommand::save:
                c.text = "Save";
                // An instrument's init state or a factory preset has no user file to overwrite, so
                // Save is disabled for them and only "Save as" applies.
                c.enabled = ! soundPreset.state.getInfo().factory && ! soundPreset.isInitPreset();
                // A plain save does not add a file, so redrawing is enough. "Save as" and import
                // create files and therefore request a refresh.
                c.run = [this] { savePreset(); showActiveList(); };
                break;
            case SoundCommand::saveAs:
                c.text = "Save as a new Sound Preset";
                c.run = [this] { savePresetAs(); requestRefresh(); };
                break;
            case SoundCommand::import:
                c.text = "Import Sound Preset";
                c.run = [this] { importPreset(); requestRefresh(); };
                break;
            case SoundCommand::copyState:
                c.text = "Copy Plugin State";
                c.run = [this] { copyPluginState(); };
                break;
            case SoundCommand::pasteState:
                c.text = "Paste Plugin State";
                c.run = [this] { pastePluginState(); };
                break;
        }

        commands.push_back (std::move (c));
    }

    return commands;
}

juce::String SoundPresetSelectionComp::getShownName (bool unlisted)
{
    const auto name = soundPreset.state.getName();
    // An unlisted sound shows with a leading "!", unless its name is "Default".
    return unlisted && name != "Default" ? "!" + name : name;
}

//==============================================================================
void SoundPresetSelectionComp::showActiveList()
{
    auto& list = getActiveList();
    const auto type = hostManager.getHostType();

    // The shown key follows the host type: the internal synth entry, the list's own selection for
    // a hosted plug-in, and "No Sound" for anything else.
    if (type == HostType::internalSynth)
        shownKey = internalSynthKey;
    else if (type == HostType::hostedPlugin)
        shownKey = list.selectedKey;
    else
        shownKey = noSoundKey;

    // The menu is rebuilt before the help text is chosen, because the checks below read the list
    // and shownKey.
    buildMenu();

    // "No entries" means no instrument was scanned: the list then has no
    // sub-menu at all, while a scanned one always has at least its init entry.
    if (list.synths.empty())
        setHelpTexts (actionRequiredHelpText);
    else if (type == HostType::silence)
        setHelpTexts (noSoundHelpText);
    else if (type == HostType::hostedPlugin && shownKey == keyNotListed)
        setHelpTexts (missingFileHelpText);
    else
        setHelpTexts ({});

    // Runs last so that the save and open-folder targets follow the instrument now shown.
    chooseCurrentFolder();
}

void SoundPresetSelectionComp::setHelpTexts (const juce::String& text)
{
    // An empty text puts both parts back to their normal help. Any other text replaces the help on
    // the combo and on the switch alike.
    setHelpText (text.isNotEmpty() ? text : juce::String (normalHelpText));
    hostWindowSwitch.setHelpText (text.isNotEmpty() ? text : juce::String (windowSwitchHelpText));
}

void SoundPresetSelectionComp::selectMenuItem()
{
    // A command item was chosen: its action ran, no sound changes.
    if (takeSkipFlag())
    {
        // After a command item, only the combo's shown text needs restoring.
        showActiveList();
        return;
    }

    // The key's range chooses the action. -2 or -3 picks silence or the internal synth,
    // 1..getNumEntries picks a preset file, and firstInitKey or above picks an instrument's init
    // state. Any other id only redraws.
    const auto id = getComboBox().getSelectedId();
    auto& list = getActiveList();

    if (id == noSoundKey || id == internalSynthKey)
    {
        list.selectedKey = id;
        // The fixed choices have no file and are not an init state, so both are cleared before the
        // host type changes.
        soundPreset.setInitPreset (false);
        soundPreset.state.setCurrentFile ({});

        const auto internal = id == internalSynthKey;
        hostManager.setHostType (internal ? HostType::internalSynth : HostType::silence, false);
        soundPreset.state.setName (internal ? "Internal Synth" : "No Sound");
    }
    else if (id >= 1 && id <= list.getNumEntries())
    {
        // Fixes the hosted window's position under the strip, unless one is already saved, before
        // the file can switch instruments.
        placeWindowBelowMenu();

        // A listed file that is gone or unreadable meanwhile: the list is out of date.
        if (list.selectByKey (id))
            soundPreset.setInitPreset (false);
        else
            requestRefresh();
    }
    else if (id >= SoundPresetList::firstInitKey)
    {
        if (auto* description = list.getInitDescription (id))
            selectInitEntry (*description, id);
    }

    showActiveList();
}

void SoundPresetSelectionComp::selectInitEntry (const MPEPluginDescription& chosen, int key)
{
    const auto description = chosen; // the list may be refreshed while the instrument loads
    const auto identifier = createIdentifierString (description);

    // Selecting by identifier and then reading it back shows whether the description is still
    // known.
    hostManager.selectKnownPlugin (identifier);

    // Gone from the known-plug-in list since it was listed: nothing to host.
    if (createIdentifierString (hostManager.getSelectedDescription()) != identifier)
    {
        requestRefresh();
        return;
    }

    placeWindowBelowMenu();
    auto& list = getActiveList();
    list.selectedKey = key;
    soundPreset.setInitPreset (false);
    soundPreset.state.setCurrentFile ({});

    // Afterwards the host type is read back, because creating the instrument can fail and leave
    // silence.
    hostManager.setHostType (HostType::hostedPlugin, true);

    // An instrument that cannot be created leaves silence (the host manager says
    // why): the preset must say so too, not claim the instrument.
    if (hostManager.getHostType() == HostType::hostedPlugin)
    {
        soundPreset.setInitPreset (true);
        // For example, an instrument named "Pad" becomes the preset "Pad - Init".
        soundPreset.state.setName (description.name + " - Init");
    }
    else
    {
        // The list shows "No Sound", which matches the silence the host was left in.
        list.selectedKey = noSoundKey;
        soundPreset.state.setName ("No Sound");
    }
}

//==============================================================================
void SoundPresetSelectionComp::savePreset()
{
    const auto path = soundPreset.state.getCurrentFile();
    // A relative or empty path becomes a default File, which fails existsAsFile below, so such a
    // preset always goes to "Save as".
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

    // The file must still be this preset's own: there, named after it, and a sound preset.
    if (! file.existsAsFile() || file.getFileNameWithoutExtension() != soundPreset.state.getName() || ! isCompatibleFile (file))
    {
        // For example, a current file "Pad.preset" with the preset now named "Pad 2" fails the
        // name test and asks for a new file.
        savePresetAs();
        return;
    }

    soundPreset.saveToFile (path);
}

void SoundPresetSelectionComp::savePresetAs()
{
    // The chooser opens in currentFolder, so that folder has to exist first.
    ensureFolders();

    chooseFile (makeRequest ("Save as a new Sound Preset", currentFolder, true), [this] (const juce::File& chosen) {
        // Adds the preset extension to whatever name was typed.
        const auto target = withPresetExtension (chosen);
        soundPreset.saveToFile (target.getFullPathName());

        // The init flag is cleared only if saving made the chosen file current, which is how this
        // code sees a successful save. A failed save leaves the flag untouched.
        if (soundPreset.state.getCurrentFile().equalsIgnoreCase (target.getFullPathName()))
            soundPreset.setInitPreset (false);

        requestRefresh();
    });
}

void SoundPresetSelectionComp::importPreset()
{
    ensureFolders();

    // The chooser opens in the user folder, while the copy goes to the folder of the instrument
    // that the import switches to.
    chooseFile (makeRequest ("Import Sound Preset", userFolder, false), [this] (const juce::File& file) {
        // A failed load keeps the current sound, which must not be saved as the import.
        if (isCompatibleFile (file) && soundPreset.loadFromFile (file.getFullPathName()))
        {
            // Loading can switch the instrument, so the folder is chosen again and created before
            // the copy is saved.
            chooseCurrentFolder();
            ensureFolders();
            const auto saved = saveIntoFolderUnique (currentFolder);

            // A default File back from saveIntoFolderUnique means no copy was made, and the init
            // flag then stays as it was.
            if (saved != juce::File() && soundPreset.state.getCurrentFile().equalsIgnoreCase (saved.getFullPathName()))
                soundPreset.setInitPreset (false);
        }

        requestRefresh();
    });
}

void SoundPresetSelectionComp::openUserFolder()
{
    ensureFolders();

    // Opening the folder is an optional service, and it does nothing if the folder could not be
    // created.
    if (services.openFolder != nullptr && currentFolder.isDirectory())
        services.openFolder (currentFolder);
}

void SoundPresetSelectionComp::chooseCurrentFolder()
{
    currentFolder = userFolder;

    if (hostManager.getHostType() == HostType::hostedPlugin)
    {
        // Only a hosted plug-in has its own subfolder. A default File from getSafeChild leaves the
        // user folder in place.
        const auto folder = Zel::Presets::getSafeChild (userFolder, SoundPresetList::getFolderNameFor (hostManager.getSelectedDescription()));

        if (folder != juce::File())
            currentFolder = folder;
    }
}

void SoundPresetSelectionComp::ensureFolders()
{
    makeFolder (userFolder);
    makeFolder (currentFolder);
}

//==============================================================================
void SoundPresetSelectionComp::launchPluginScanner()
{
    // The scanner is started only if its file exists and the start service is present and reports
    // success. Every other case falls through to the warning.
    if (scannerFile.existsAsFile() && services.startProgram != nullptr && services.startProgram (scannerFile, juce::StringArray (scanArgument)))
        return;

    if (services.showWarning != nullptr)
        services.showWarning (juce::String ("Error opening \"") + scannerProgramName + "\"",
                              "The file does not seem to exist on" + scannerFile.getFullPathName() + "\r\n" + "Please reinstall Veltro Chords. If the problem persists, contact us at " + HostManager::supportContact);
}

void SoundPresetSelectionComp::checkKnownPlugins()
{
    // Each tick only reloads the list when it changed, for example after the scanner rewrote it,
    // and then asks for new lists.
    if (hostManager.getKnownPlugins().reloadIfChanged())
        requestRefresh();
}

void SoundPresetSelectionComp::listSwapped()
{
    // The welcome check runs only on the first swap after construction. Later swaps return here.
    if (! welcomePending)
        return;

    welcomePending = false;

    // An active list with no instruments means nothing has been scanned yet.
    if (getActiveList().synths.empty())
        askToScan();
}

bool SoundPresetSelectionComp::knowsAnInstrument() const
{
    const auto types = hostManager.getKnownPlugins().getTypes();
    // Counts only the instrument types the sound list would show; other known plug-ins do not
    // count.
    return std::any_of (types.begin(), types.end(), [] (const auto& type) { return SoundPresetList::isListed (type); });
}

void SoundPresetSelectionComp::askToScan()
{
    if (services.askOkCancel == nullptr)
        return;

    // The answer can arrive after the strip is gone, so both callbacks go through a SafePointer.
    const SafePointer<SoundPresetSelectionComp> safe (this);

    // It may wait behind a question about the project's own instrument, whose
    // answer can scan that instrument: then there is nothing left to ask.
    services.askOkCancel ("Welcome to Veltro Chords!", "You need to scan for MPE plugins before continuing.", "Scan", "Cancel",
                          [safe] (bool scan) {
                              if (safe != nullptr && scan)
                                  safe->launchPluginScanner();
                          },
                          [safe] { return safe != nullptr && ! safe->knowsAnInstrument(); });
}

//==============================================================================
void SoundPresetSelectionComp::openHostWindow (bool keep)
{
    // Placement comes first, so a window opened below uses the strip's position when none is
    // saved.
    placeWindowBelowMenu();
    hostManager.setKeepWindow (keep);

    // The switch closes an open window, the way its own close button does.
    if (auto* window = hostManager.getPluginWindow())
    {
        // A second press on the switch closes the window through its own close path instead of
        // opening another.
        window->closeButtonPressed();
        return;
    }

    hostManager.openPluginWindow();

    // Only a window that actually opened is reported to the host as a non-parameter state change.
    if (hostManager.getPluginWindow() != nullptr)
        hostManager.reportChange (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

void SoundPresetSelectionComp::placeWindowBelowMenu()
{
    // A negative x means no position is saved; the reset action of the switch sets x to -1.
    if (hostManager.getSavedWindowPosition().x >= 0)
        return;

    const auto switchOnScreen = hostWindowSwitch.getScreenPosition();
    const auto stripOnScreen = localAreaToGlobal (getLocalBounds());
    // The window's top-left goes to the switch's left edge at the strip's bottom edge, in screen
    // coordinates.
    hostManager.setSavedWindowPosition ({ switchOnScreen.x, stripOnScreen.getBottom() });
}

void SoundPresetSelectionComp::resized()
{
    // The base lays out the arrows and combo from the side and combo fractions; the switch then
    // takes the rightmost part at full height.
    layOut (sideFraction, comboFraction);

    const auto w = (float) getWidth();
    setFractionalBounds (hostWindowSwitch, { w * windowSwitchX, 0.0f, w * windowSwitchWidth, (float) getHeight() });
}
