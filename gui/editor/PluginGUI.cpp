/*
 * Builds and runs the main panel. It owns every control, stacks them in a fixed order and places
 * them by scaling the shared design table to its own size. It also picks a background picture for
 * its width and mode. Processor changes arrive through watchers, and each one redraws only the
 * views its change affects. Most of them go through refreshChordNames or modeChanged, which
 * refresh the display model first so that every view reads one moment through currentMode. A
 * dismisser closes the settings pop-up on any click outside it and its button. The panel also
 * opens and closes the MIDI monitor.
 */
#include "PluginGUI.h"

#include "EditorDesign.h"
#include "engine/VeltroChordsProcessor.h"
#include "gui/toolkit/FractionalLayout.h"

namespace VC
{

namespace
{
    /** Back to front; the settings button stays above the pop-up. */
    constexpr PluginGUI::Child stackingOrder[] = {
        PluginGUI::Child::background,
        PluginGUI::Child::chordSlots,
        PluginGUI::Child::modeButtons,
        PluginGUI::Child::chordPresetMenu,
#if VELTRO_MFX_EDITION
        PluginGUI::Child::bendRangeBox,
#else
        PluginGUI::Child::soundPresetMenu,
#endif
        PluginGUI::Child::noReturnButton,
        PluginGUI::Child::noLastButton,
        PluginGUI::Child::wheelSection,
        PluginGUI::Child::sliderSection,
        PluginGUI::Child::keyboardPort,
        PluginGUI::Child::learnButton,
        PluginGUI::Child::clearButton,
        PluginGUI::Child::creditsButton,
        PluginGUI::Child::monitorButton,
        PluginGUI::Child::settingsPopup,
        PluginGUI::Child::settingsButton,
    };

    /** The widest panel (pixels) that each background width serves, by picture width. */
    struct BackgroundStep
    {
        int widestPanel;
        int pictureWidth;
    };

    // Steps are tried in order, and the first whose widest panel is at least the panel's width
    // wins. A 900-pixel panel gets the 942 picture, and a 942-pixel panel already gets 1884.
    // Anything past 2825 falls through to largestPictureWidth.
    constexpr BackgroundStep backgroundSteps[] = { { 941, 942 }, { 1883, 1884 }, { 2825, 2826 } };
    constexpr int largestPictureWidth = 3768;

    // The Mode parameter's values for VELTRO and REAL TIME, as the mode buttons use them; FIXED
    // (1) needs no constant here.
    constexpr int veltroMode = 2;
    constexpr int realTimeMode = 3;

    struct HelpEntry
    {
        PluginGUI::Child child;
        const char* text;
    };

    // Each text is set on its child once, in the constructor. The chord slots' text is later
    // swapped by modeChanged whenever the mode enters or leaves REAL TIME.
    constexpr HelpEntry helpTexts[] = {
        { PluginGUI::Child::noReturnButton, ">1^1No Return ^2- Ignores the return of the pitch bend wheel, allowing you to "
                                            "stay at the target chord without returning back to the home chord" },
        { PluginGUI::Child::noLastButton, ">1^1No Last ^2- Enables new notes to play in their original pitch irrespective "
                                          "of the pitchbend wheel position" },
        { PluginGUI::Child::learnButton, ">1^1Learn Chords ^2- This button record enables all the chord triggers starting "
                                         "from the left. This is represented by a red blinking indicator" },
        { PluginGUI::Child::clearButton, ">1^1Clear Chord(s) ^2- This button allows you to clear the chord in your chosen "
                                         "trigger key. Right click to 'Clear All' chords." },
        { PluginGUI::Child::creditsButton, ">1^1     " },
        { PluginGUI::Child::keyboardPort, ">1^1Virtual Keyboard ^2- Piano style virtual keyboard to input/edit notes in "
                                          "each trigger. Use the scroll wheel to move up or down octaves" },
        { PluginGUI::Child::chordSlots, PluginGUI::chordSlotsHelp },
        { PluginGUI::Child::settingsButton, ">1^1Settings Button ^2- Click here to bring up the settings pop up menu" },
    };
} // namespace

//==============================================================================
SettingsPopUpDismisser::SettingsPopUpDismisser (Zel::GUI::Popup<Settings>& p)
    : popup (&p)
{
    setName ("settingsDismisser");
}

void SettingsPopUpDismisser::mouseDown (const juce::MouseEvent&)
{
    // With no content the pop-up is already closed, so most clicks do nothing here.
    if (popup->getContent() != nullptr)
    {
        popup->clearContent();
        popup->setVisible (false);
    }
}

//==============================================================================
PluginGUI::PluginGUI (VeltroChordsProcessor& p, CreditsCallback onCredits,
                      const std::function<void()>& helpTrayCallback)
#if VELTRO_MFX_EDITION
    : bendRangeBox (*p.state.params.bendRange)
    , processor (p)
#else
    : processor (p)
#endif
    , table (&p.state.chords.getLive())
    , parameters (&p.state.params)
    , namer (&p.namer)
    , state (&p.state)
    , learn (&p.learn)
    , onHelpTrayChanged (helpTrayCallback)
    , helpTrayVisible (&p.state.helpTrayVisiblity)
    , chordNamesVisible (&p.state.chordNameVisibility)
    , displayModel (&p.state.params, &p.state.chords.getLive(), &p.engine.getPedalDownFlag())
    , learnController (p.learn, p.state.chords.getLive(), &p.namer, &p.savedState)
    , modeButtons (*p.state.params.mode)
    , chordPresetMenu (p.state)
#if ! VELTRO_MFX_EDITION
    , soundPresetMenu (p.state)
#endif
    , noReturnButton ("NO RETURN", p.state.noReturnBend)
    , noLastButton ("NO LAST", p.state.noLastBend)
    , wheelSection (p.state.params.performance.bend, p.state.params.performance.guiDrivesBend, p.state.params.pitchBend)
    , chordSlots (&p.state.currentEditorKeyboardIdx, p.state.chords.getLive(), p.learn, p.state.params, displayModel,
                  wheelSection.getWheel(), &p.state.chordNameVisibility)
    , keyboardPort (&p.state.currentEditorKeyboardIdx, p.state.chords.getLive(), displayModel)
    , learnButton (&p.state.currentEditorKeyboardIdx, &p.namer, &p.learn)
    , clearButton (&p.state.currentEditorKeyboardIdx, p.state.chords.getLive())
    , globalTranspose (p.state.chords.getLive())
    , settingsButton ([this] (const juce::MouseEvent&) { toggleSettingsPopup(); })
    , creditsButton (std::move (onCredits))
    , monitorButton ([this] (const juce::MouseEvent& e) { toggleMidiMonitor (e); })
    , statusWatcher (&p.state.params.performance.statusCount, [this] { refreshChordNames(); })
    , bendWatcher (&p.state.params.performance.bendCount, [this] {
        // A bend moves only the read-out, the lanes and the REAL TIME guidance:
        // the rest of the panel (and its scaled background) stays as it was.
        wheelSection.updateBendLabel();
        sliderSection.repaint();

        // Only in REAL TIME do the slots follow the bend, so other modes skip their repaint.
        if (currentMode() == realTimeMode)
            chordSlots.repaint();
    })
    , chordEditWatcher (&p.state.chords.getLive().changeCount, [this] {
        // An edit of the live chord table updates both the keyboard's shown chord and the names
        // derived from the table.
        keyboardPort.getKeyboard().showEditedChord();
        refreshChordNames();
    })
    , modeWatcher (*p.state.params.mode, [this] { modeChanged(); })
    , homeCollectingWatcher (&p.state.params.performance.rtLists.collectingHome, [this] { refreshChordNames(); })
    , bendEndedWatcher (&p.state.params.performance.bendEnded, [this] {
        // The end of a bend matters only in REAL TIME and VELTRO; in FIXED nothing is redrawn.
        const auto mode = currentMode();

        if (mode == realTimeMode)
        {
            // This also refreshes the model and rebuilds the REAL TIME slots.
            refreshChordNames();
        }
        else if (mode == veltroMode)
        {
            displayModel.refresh();
            // In VELTRO the whole panel is repainted from the refreshed model.
            repaint();
        }
    })
{
    setName ("PluginGUI");
    noReturnButton.setName ("noReturnButton");
    noLastButton.setName ("noLastButton");
    settingsButton.setName ("settingsButton");
    creditsButton.setName ("creditsButton");
    monitorButton.setName ("monitorButton");
    settingsPopup.setName ("settingsPopup");
    background.setName ("background");
    // The picture is chosen by width step alone, so it is stretched to the panel's exact size,
    // height included.
    background.setImagePlacement (juce::RectanglePlacement::stretchToFit);

    for (const auto& entry : helpTexts)
        getChild (entry.child).setHelpText (entry.text);

    // Children added later lie above earlier ones, so this loop makes the stacking order: the
    // pop-up sits over everything but its button.
    for (auto child : stackingOrder)
        addAndMakeVisible (getChild (child));

    // The pop-up stays hidden until the settings button gives it content.
    settingsPopup.setVisible (false);

    setInterceptsMouseClicks (true, true);
    creditsButton.setWantsKeyboardFocus (false);
    monitorButton.setWantsKeyboardFocus (false);

    // A click anywhere but in the pop-up or on its own button closes the pop-up.
    addMouseListener (&settingsDismisser, false);

    // Clicks on every other child, nested ones included, reach the dismisser. The pop-up and its
    // button are left out, so a click inside the pop-up stays harmless and the button's own toggle
    // is not pre-empted.
    for (auto child : stackingOrder)
        if (child != Child::settingsPopup && child != Child::settingsButton)
            getChild (child).addMouseListener (&settingsDismisser, true);

    // Both run once so that names, slots, keyboard, help text and background match the state the
    // panel opens on.
    refreshChordNames();
    modeChanged();
}

PluginGUI::~PluginGUI()
{
    removeMouseListener (&settingsDismisser);

    // Walks the same list as the constructor, so every child that got the listener loses it before
    // the panel's members are destroyed.
    for (auto child : stackingOrder)
        getChild (child).removeMouseListener (&settingsDismisser);
}

juce::Component& PluginGUI::getChild (Child child) noexcept
{
    switch (child)
    {
#if VELTRO_MFX_EDITION
        case Child::bendRangeBox: return bendRangeBox;
        // A control of the other edition has no member here and falls through to the background,
        // as does background itself.
        case Child::soundPresetMenu: break;
#else
        case Child::soundPresetMenu: return soundPresetMenu;
        case Child::bendRangeBox: break;
#endif
        case Child::chordPresetMenu: return chordPresetMenu;
        case Child::settingsPopup: return settingsPopup;
        case Child::learnButton: return learnButton;
        case Child::clearButton: return clearButton;
        case Child::creditsButton: return creditsButton;
        case Child::monitorButton: return monitorButton;
        case Child::wheelSection: return wheelSection;
        case Child::modeButtons: return modeButtons;
        case Child::noLastButton: return noLastButton;
        case Child::noReturnButton: return noReturnButton;
        case Child::settingsButton: return settingsButton;
        case Child::keyboardPort: return keyboardPort;
        case Child::sliderSection: return sliderSection;
        case Child::chordSlots: return chordSlots;
        case Child::background: break;
    }

    return background;
}

juce::Rectangle<int> PluginGUI::getDesignBounds (Child child)
{
    // Empty when the control has no placement in the built edition.
    const auto area = PanelGeometry::areaOf (child);
    return { area.x, area.y, area.width, area.height };
}

juce::String PluginGUI::backgroundImageFor (int panelWidth, int mode)
{
    auto pictureWidth = largestPictureWidth;

    for (const auto& step : backgroundSteps)
    {
        if (panelWidth <= step.widestPanel)
        {
            pictureWidth = step.pictureWidth;
            break;
        }
    }

    // For example, a 942-pixel panel in VELTRO gets MainFrameStaticVeltroW1884.png, and in any
    // other mode MainFrameStaticW1884.png.
    return juce::String (mode == veltroMode ? "MainFrameStaticVeltroW" : "MainFrameStaticW") + juce::String (pictureWidth) + ".png";
}

// Callers that have just seen a change refresh the model before asking, or they read the previous
// mode.
int PluginGUI::currentMode() const
{
    // The mode of the last refresh: the views all show the same moment.
    return (int) displayModel.getMode();
}

//==============================================================================
void PluginGUI::resized()
{
    // The picture depends on the width, so it is chosen before the children are placed.
    updateBackgroundImage();

    // Scale factors from the design size. A panel twice that size doubles every rectangle: the
    // slider section's 82, 97, 697 x 94 becomes 164, 194, 1394 x 188.
    const auto sx = (float) getWidth() / (float) EditorDesign::width;
    const auto sy = (float) getHeight() / (float) EditorDesign::panelHeight;

    PanelGeometry::forEachPlacement (PanelGeometry::builtEdition, [&] (const PanelGeometry::Placement& place) {
        auto& child = getChild (place.control);

        // The pop-up moves between parents; only a child that has one is placed.
        if (child.getParentComponent() != nullptr)
            setFractionalBounds (child, place.area.scaled<juce::Rectangle<float>> (sx, sy));
    });
}

void PluginGUI::updateBackgroundImage()
{
    // A new width step or a new mode can each change the name.
    const auto name = backgroundImageFor (getWidth(), currentMode());

    // The decoded pictures are cached; only a change of picture repaints.
    if (name != backgroundName)
    {
        backgroundName = name;
        background.setResourceImage (name);
    }
}

void PluginGUI::modeChanged()
{
    // Refreshed first, because currentMode reads the model, both just below and inside
    // updateBackgroundImage.
    displayModel.refresh();
    updateBackgroundImage();
    noLastButton.repaint();
    noReturnButton.repaint();
    chordSlots.updateRealTimeLayout();
    sliderSection.repaint();

    if (currentMode() == realTimeMode)
    {
        // In REAL TIME the slots carry their own help and the keyboard shows no edited chord.
        chordSlots.setHelpText (realTimeSlotsHelp);
        keyboardPort.getKeyboard().clearSelection();
    }
    else
    {
        chordSlots.setHelpText (chordSlotsHelp);
        keyboardPort.getKeyboard().showEditedChord();
    }
}

void PluginGUI::refreshChordNames()
{
    displayModel.refresh();

    auto& names = sliderSection.getNameDisplay();
    // The three names are copied from the model just refreshed into the strip's three labels.
    names.getDownNameComp().setText (displayModel.getDownName());
    names.getCurrentNameComp().setText (displayModel.getCurrentName());
    names.getUpNameComp().setText (displayModel.getUpName());
    names.repaint();

    // REAL TIME slots are rebuilt from the same refreshed model.
    if (currentMode() == realTimeMode)
        chordSlots.updateRealTimeSlots();
}

//==============================================================================
void PluginGUI::markSettingChanged()
{
    // No callback list reports these settings: the saved state hears of them here.
    processor.savedState.markChanged();
}

void PluginGUI::toggleSettingsPopup()
{
    // A click while the pop-up is open closes it by dropping its content.
    if (settingsPopup.getContent() != nullptr)
    {
        settingsPopup.clearContent();
    }
    else
    {
        // The edition's pop-up keeps the parameters but shows no bend-range row.
        settingsPopup.setContent (new Settings (
            &globalTranspose,
            &state->duplicateNotesNearby, [this] { markSettingChanged(); namer->update (true); },
            &chordSlots.showTranspose, [this] { chordSlots.applyShowTranspose(); },
            helpTrayVisible, [this] { markSettingChanged(); if (onHelpTrayChanged != nullptr) onHelpTrayChanged(); },
            chordNamesVisible, [this] { markSettingChanged(); repaint(); },
            parameters,
            [this] { closeSettings(); }));
    }

    // Visibility follows the content after either branch, so the pop-up shows only while it holds
    // a Settings view.
    if (auto* content = settingsPopup.getContent())
    {
        settingsPopup.setVisible (true);
        // The pop-up came to the front of the panel; its own button stays above it.
        settingsButton.toFront (false);
        // Focus moves into the new Settings view.
        content->grabKeyboardFocus();
    }
    else
    {
        settingsPopup.setVisible (false);
    }
}

void PluginGUI::closeSettings()
{
    settingsPopup.clearContent();
    settingsPopup.setVisible (false);
}

void PluginGUI::visibilityChanged()
{
    // Any visibility change, shown or hidden, closes the pop-up, so the panel never reappears with
    // it open.
    closeSettings();
}

void PluginGUI::toggleMidiMonitor (const juce::MouseEvent& e)
{
    // Only an alt right-click toggles the monitor; any other click on its button does nothing
    // here.
    if (! (e.mods.isAltDown() && e.mods.isRightButtonDown()))
        return;

    if (midiMonitor != nullptr)
    {
        // Resetting destroys the window, and its destructor clears the processor's monitorEnabled
        // flag.
        midiMonitor.reset();
    }
    else
    {
        // The window asks through a posted message, never from inside its own handler.
        midiMonitor = std::make_unique<MidiMonitorWindow> (&processor, [safeThis = SafePointer<PluginGUI> (this)] {
            // The posted message may run after this panel was replaced and deleted; the
            // SafePointer is then null and nothing is reset.
            if (safeThis != nullptr)
                safeThis->midiMonitor.reset();
        });
    }
}

} // namespace VC
