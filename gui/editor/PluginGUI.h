#pragma once

#include "ChordDisplayModel.h"
#include "MainChordSliderSection.h"
#include "MidiMonitorWindow.h"
#include "ModeButtons.h"
#include "PanelGeometry.h"
#include "Settings.h"
#include "TargetRange.h"
#include "keyboard/KeyboardPort.h"
#include "learning/ChordClearButton.h"
#include "learning/ChordLearnButton.h"
#include "learning/ChordLearnController.h"
#include "presets/ChordPresetSelectionComp.h"
#include "slots/ChordHoldersWindow.h"
#include "transpose/GlobalTransposeComp.h"
#include "wheel/InputWheelSection.h"

#if ! VELTRO_MFX_EDITION
#include "presets/SoundPresetSelectionComp.h"
#endif
#include "gui/toolkit/CallbackSwitch.h"
#include "gui/toolkit/InstantImage.h"
#include "gui/toolkit/Popup.h"
#include "gui/toolkit/ValueWatcher.h"

#include <functional>
#include <memory>

class ChordNamer;
class ChordTable;
class LearnState;
class Parameters;
class ProcessorState;
class VeltroChordsProcessor;

namespace VC
{

/** Closes the settings pop-up on any mouse-down on the panel or its controls.
    Never shown: it only listens. Message thread only.
*/
class SettingsPopUpDismisser : public juce::Component
{
public:
    explicit SettingsPopUpDismisser (Zel::GUI::Popup<Settings>& popup);

    void mouseDown (const juce::MouseEvent&) override;

private:
    Zel::GUI::Popup<Settings>* popup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPopUpDismisser)
};

/** The instrument's main panel: owns every control of the performance screen,
    places each on its rectangle of the 942 x 390 design (the MIDI-effect
    edition carries the bend-range box where the product has its sound menu,
    and a shorter settings pop-up), picks the background
    for the mode and width, opens the settings pop-up and the MIDI monitor, and
    follows the chord engine by polling six values on the shared timer.

    Holds plain pointers into the processor, which outlives it. Message thread only.
*/
class PluginGUI : public juce::Component,
                  public Zel::GUI::PopupContainer
{
public:
    using CreditsCallback = std::function<void (const juce::MouseEvent&)>;

    /** onCredits runs on a click of the credits hot spot; onHelpTrayChanged
        (copied) when the settings' "Show Help Tray" row changes.
    */
    PluginGUI (VeltroChordsProcessor& processor, CreditsCallback onCredits,
               const std::function<void()>& onHelpTrayChanged);
    ~PluginGUI() override;

    /** The children placed by the panel geometry's table. */
    using Child = PanelGeometry::Control;

    /** A child's rectangle on the 942 x 390 design (empty for a control of the other edition). */
    static juce::Rectangle<int> getDesignBounds (Child child);

    /** The background picture for a panel width (pixels) and a mode (1 to 3). */
    static juce::String backgroundImageFor (int panelWidth, int mode);

    void visibilityChanged() override;
    void resized() override;

    /** Shows the background picture of the current width and mode. */
    void updateBackgroundImage();

    /** Everything that follows a change of the "Mode" parameter. */
    void modeChanged();

    /** The chord names and the REAL TIME faces. */
    void refreshChordNames();

    /** Opens or closes the settings pop-up. */
    void toggleSettingsPopup();

    /** The child placed as child; a control of the other edition's panel gives the background. */
    juce::Component& getChild (Child child) noexcept;
    const juce::String& getBackgroundImageName() const noexcept { return backgroundName; }
    Settings* getSettings() const noexcept { return settingsPopup.getTypedContent(); }
    MidiMonitorWindow* getMidiMonitor() const noexcept { return midiMonitor.get(); }
    const ChordDisplayModel& getDisplayModel() const noexcept { return displayModel; }
    juce::Component& getSettingsDismisser() noexcept { return settingsDismisser; }

    static constexpr const char* chordSlotsHelp =
        ">1^1Chord Trigger ^2- Record, store & play chords. Input new chords with your MIDI keyboard or the virtual "
        "keyboard below. Drag and drop MIDI files to import chords. Right click for more options";
    static constexpr const char* realTimeSlotsHelp =
        ">1^2If you want to trigger chords, switch to either >2^1\"FIXED\" >1^2or >2^1\"VELTRO\" >1^2mode";

private:
    int currentMode() const;
    void closeSettings();
    void toggleMidiMonitor (const juce::MouseEvent&);
    void markSettingChanged();

#if VELTRO_MFX_EDITION
    // Built before every other member, so destroyed after them all.
    TargetRange bendRangeBox;
#endif
    VeltroChordsProcessor& processor;
    ChordTable* table;
    Parameters* parameters;
    ChordNamer* namer;
    ProcessorState* state;
    LearnState* learn;
    std::function<void()> onHelpTrayChanged;
    bool* helpTrayVisible;
    bool* chordNamesVisible;
    ChordDisplayModel displayModel;
    ChordLearnController learnController;

    ModeButtons modeButtons;
    ChordPresetSelectionComp chordPresetMenu;
#if ! VELTRO_MFX_EDITION
    SoundPresetSelectionComp soundPresetMenu;
#endif
    ValuePerModeButton noReturnButton;
    ValuePerModeButton noLastButton;
    InputWheelSection wheelSection;
    MainChordSliderSection sliderSection { displayModel };
    ChordHoldersWindow chordSlots;
    KeyboardPort keyboardPort;
    ChordLearnButton learnButton;
    ChordClearButton clearButton;
    Zel::GUI::Popup<Settings> settingsPopup { this };
    SettingsPopUpDismisser settingsDismisser { settingsPopup };
    GlobalTransposeComp globalTranspose;

    CallbackSwitch settingsButton;
    CallbackSwitch creditsButton;
    CallbackSwitch monitorButton;
    InstantImage background;
    juce::String backgroundName;
    std::unique_ptr<MidiMonitorWindow> midiMonitor;

    ValueWatcher<int> statusWatcher;
    ValueWatcher<int> bendWatcher;
    ValueWatcher<int> chordEditWatcher;
    ValueWatcher<juce::AudioProcessorParameter> modeWatcher;
    ValueWatcher<bool> homeCollectingWatcher;
    ValueWatcher<bool> bendEndedWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginGUI)
};

} // namespace VC
