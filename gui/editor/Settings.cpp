/*
 * Builds and lays out the settings pop-up's content. The constructor ties each row to the flag and
 * callback it was given, adds the panel's global transpose counter as a child only when one is
 * passed, and subscribes checkForeground to the shared timer. checkForeground calls onClose at
 * most once, once the foreground window belongs to another process. resized scales the
 * look-and-feel's text and places each row from the panel geometry table, stretched from the
 * pop-up's design rectangle to its current size.
 */
#include "Settings.h"

#include "PanelGeometry.h"
#include "gui/toolkit/FractionalLayout.h"
#include "gui/toolkit/Palette.h"
#include "foundation/platform/Platform.h"

namespace
{
using VC::PanelGeometry::SettingsRow;

/** The pop-up's design frame: its rectangle on the edition's panel. */
constexpr auto designArea = VC::PanelGeometry::areaOf (VC::PanelGeometry::Control::settingsPopup);
// Design size of the settingsPopup control on the edition's panel, as floats so that resized can
// divide by it.
constexpr auto designWidth = (float) designArea.width;
constexpr auto designHeight = (float) designArea.height;
} // namespace

Settings::Settings (juce::Component* globalTransposeCounter,
                    std::atomic<bool>* duplicateNotesNearby, std::function<void()> onDistributeChanged,
                    bool* showTranspose, std::function<void()> onShowTransposeChanged,
                    bool* helpTrayVisible, std::function<void()> onHelpTrayChanged,
                    bool* chordNamesVisible, std::function<void()> onChordNamesChanged,
                    Parameters* params, std::function<void()> onCloseFunction)
    : isForegroundOurs (Zel::Platform::isForegroundWindowOursOrUnknown)
    , showTransposeRow ("Show Transpose", showTranspose, std::move (onShowTransposeChanged))
    , globalTranspose (globalTransposeCounter)
    , helpTrayRow ("Show Help Tray", helpTrayVisible, std::move (onHelpTrayChanged))
    , chordNamesRow ("Show Chord Names", chordNamesVisible, std::move (onChordNamesChanged))
    , distributeRow ("Distribute Notes", duplicateNotesNearby, std::move (onDistributeChanged))
    , parameters (params)
    , onClose (std::move (onCloseFunction))
#if ! VELTRO_MFX_EDITION
    , bendRangeBox (*params->bendRange)
#endif
    , background ("SettingsDropUpMenu.png")
{
    // The callback uses only isForegroundOurs, closing and onClose, all built in the initialiser
    // list, so subscribing before the children are added is fine.
    Zel::Events::SharedTimer::addCallback (focusCheck, [this] { checkForeground(); });

    setName ("Settings");
    setWantsKeyboardFocus (true);
    setLookAndFeel (&lookAndFeel);

    addAndMakeVisible (background);
    addAndMakeVisible (showTransposeRow);

    // The counter is optional; when it is null it is neither added here nor placed in resized.
    if (globalTranspose != nullptr)
        addAndMakeVisible (globalTranspose);

    addAndMakeVisible (helpTrayRow);
    addAndMakeVisible (chordNamesRow);
    addAndMakeVisible (distributeRow);
#if ! VELTRO_MFX_EDITION
    addAndMakeVisible (bendRangeBox);
#endif

    showTransposeRow.setHelpText (">1^1Show Transpose ^2- Shows the transpose counter for each chord");

    if (globalTranspose != nullptr)
        globalTranspose->setHelpText (">1^1Global Transpose ^2- Transposes every chord globally");

    helpTrayRow.setHelpText (">1^1Help Display ^2- Dismisses this help text.");
    // A third-party product's name has no place in our help: "a host" says the same.
    distributeRow.setHelpText (">1^1Duplicate Notes Nearby ^2- Enable this option if you are using Veltro Chords "
                               "Standalone along with a host to make bending from one note to multi notes possible.");
}

// Clearing the look-and-feel detaches this component from the lookAndFeel member before that
// member is destroyed.
Settings::~Settings()
{
    // The adopted counter is the panel's and may be gone already: it is not touched here.
    setLookAndFeel (nullptr);
}

void Settings::checkForeground()
{
    // The closing flag makes onClose run at most once, and a null isForegroundOurs never triggers
    // a close.
    if (closing || isForegroundOurs == nullptr || isForegroundOurs())
        return;

    // The holder retires this content and deletes it later, so closing from the tick is safe.
    closing = true;

    if (onClose != nullptr)
        onClose();
}

void Settings::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Palette::textHeight is scaled by current over design height, so a pop-up at twice its design
    // height draws text twice as tall.
    lookAndFeel.setUIScale (h * Palette::textHeight / designHeight);

    background.setBounds (getLocalBounds());

    // Ratios of actual to design size: a pop-up 1.5 times its design width gives sx 1.5, applied
    // to each row's design rectangle.
    const auto sx = w / designWidth, sy = h / designHeight;

    for (const auto& place : VC::PanelGeometry::settingsRows)
    {
        juce::Component* row = nullptr;

        switch (place.row)
        {
            case SettingsRow::chordNames: row = &chordNamesRow; break;
            case SettingsRow::showTranspose: row = &showTransposeRow; break;
            case SettingsRow::helpTray: row = &helpTrayRow; break;
            case SettingsRow::globalTranspose: row = globalTranspose; break;
            case SettingsRow::distribute: row = &distributeRow; break;
#if VELTRO_MFX_EDITION
            // In the MIDI-effect edition this row stays null, so nothing is placed for it.
            case SettingsRow::bendRange: break; // the edition's box sits on the panel
#else
            case SettingsRow::bendRange: row = &bendRangeBox; break;
#endif
        }

        // A component that is not currently this pop-up's child is skipped, such as the counter
        // once it has another parent.
        if (row != nullptr && row->getParentComponent() == this)
            setFractionalBounds (*row, VC::PanelGeometry::settingsRowArea (place.row).scaled<juce::Rectangle<float>> (sx, sy));
    }
}
