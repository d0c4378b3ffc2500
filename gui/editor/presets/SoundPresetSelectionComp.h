#pragma once

#include "OpenHostWindowSwitch.h"
#include "PresetSelectionBase.h"

class HostManager;
class SoundPresetList;
struct MPEPluginDescription;

namespace VC
{
class SoundPreset;
}

/** The sound strip of the main panel: chooses what sounds the chords ("No
    Sound", "Internal Synth", a scanned instrument's own initial state or a
    saved sound preset filed under its instrument), starts the external plug-in
    scanner, opens the hosted instrument's window, saves and imports sound
    presets and copies or pastes the whole plug-in state. Its thread
    "sPresetBackgroundRefresh" rebuilds the sound list that is not shown, once
    the known-plug-in list has been read. Message thread.
*/
class SoundPresetSelectionComp : public VC::PresetSelectionBase
{
public:
    /** Keys of the combo's first two entries. */
    static constexpr int noSoundKey = -2;
    static constexpr int internalSynthKey = -3;

    /** The state must have a host manager (the full product). */
    explicit SoundPresetSelectionComp (ProcessorState& state);
    ~SoundPresetSelectionComp() override;

    void showActiveList() override;
    void selectMenuItem() override;

    /** Overwrites the current preset's own file, or asks for a new one ("Save as"). */
    void savePreset();
    void savePresetAs();

    /** Loads a compatible sound preset (which switches the sound) and keeps a
        copy in its instrument's folder.
    */
    void importPreset();

    void openUserFolder();

    /** Starts the external scanner with "STARTSCAN", or says that it is missing. */
    void launchPluginScanner();

    /** Refreshes the lists when the scanner rewrote the known-plug-in list. Every shared-timer tick. */
    void checkKnownPlugins();

    /** Opens the hosted instrument's window below the strip, or closes an open
        one; keep: it stays open while the editor is closed.
    */
    void openHostWindow (bool keep);

    /** Where sound presets are saved: the current instrument's folder under the
        user folder, or the user folder itself.
    */
    void chooseCurrentFolder();
    void ensureFolders();

    const juce::File& getUserFolder() const noexcept { return userFolder; }
    const juce::File& getCurrentFolder() const noexcept { return currentFolder; }
    const juce::File& getScannerFile() const noexcept { return scannerFile; }
    OpenHostWindowSwitch& getHostWindowSwitch() noexcept { return hostWindowSwitch; }

    void resized() override;

    static constexpr const char* scannerProgramName = "Veltro Chords - Plugin Scanner";
    static constexpr const char* scanArgument = "STARTSCAN";

    static constexpr const char* actionRequiredHelpText = ">2^1ACTION REQUIRED: ^2Select \"Open Plugin Scanner\" in the ^1\"SYNTH\"^2 tab and scan for your MPE plugins";
    static constexpr const char* noSoundHelpText = ">2^1NO SOUND SELECTED ^2- Insert your synth and enable MPE";
    static constexpr const char* missingFileHelpText = ">1^1Warning ^2- The Preset file does not exist. However, the data will be saved inside the DAW project.";
    static constexpr const char* normalHelpText = ">1^1Synth Preset Menu ^2- Choose your MPE compatible synth here";
    static constexpr const char* windowSwitchHelpText = ">1^1Synth Preset Menu ^2- Opens the Hosted Synth Window. Press alt while clicking to reset the saved window position.";

private:
    void refreshInactiveList (const std::function<bool()>& shouldStop) override;
    bool isReadyToRefresh() override;
    void addListItems (juce::PopupMenu& root) override;
    std::vector<Command> getCommands() override;
    juce::String getShownName (bool unlisted) override;
    void prepareFolders() override { ensureFolders(); }
    void listSwapped() override;

    SoundPresetList& getActiveList();
    SoundPresetList& getInactiveList();

    void selectInitEntry (const MPEPluginDescription& description, int key);
    void setHelpTexts (const juce::String& text);
    void placeWindowBelowMenu();
    void askToScan();

    /** Whether the known-plug-in list holds an instrument that the menu lists. */
    bool knowsAnInstrument() const;

    HostManager& hostManager;
    VC::SoundPreset& soundPreset;
    OpenHostWindowSwitch hostWindowSwitch;
    bool welcomePending = true;
    juce::File userFolder, factoryFolder, currentFolder;
    juce::String installLocation;
    juce::File scannerFile;
    Zel::Events::ScopedCallback knownPluginsWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundPresetSelectionComp)
};
