#include "Settings.h"

#include "gui/toolkit/FractionalLayout.h"
#include "foundation/platform/Platform.h"

namespace
{
/** The pop-up's design frame and its rows, in design units. */
#if VELTRO_MFX_EDITION
constexpr float designWidth = 170.0f, designHeight = 224.0f;
#else
constexpr float designWidth = 170.0f, designHeight = 265.0f;
#endif
constexpr float rowX = 6.0f, rowWidth = 158.0f, rowHeight = 40.0f;
constexpr float fontHeightAtDesign = 15.0f;

enum class Row
{
    chordNames,
    showTranspose,
    helpTray,
    globalTranspose,
    distribute,
#if ! VELTRO_MFX_EDITION
    bendRange
#endif
};

struct RowPlace
{
    Row row;
    float y;
};

constexpr RowPlace rowPlaces[] = {
    { Row::chordNames, 6.0f },
    { Row::showTranspose, 47.0f },
    { Row::helpTray, 88.0f },
    { Row::globalTranspose, 129.0f },
    { Row::distribute, 170.0f },
#if ! VELTRO_MFX_EDITION
    { Row::bendRange, 211.0f },
#endif
};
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
    Zel::Events::SharedTimer::addCallback (focusCheck, [this] { checkForeground(); });

    setName ("Settings");
    setWantsKeyboardFocus (true);
    setLookAndFeel (&lookAndFeel);

    addAndMakeVisible (background);
    addAndMakeVisible (showTransposeRow);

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

Settings::~Settings()
{
    // The adopted counter is the panel's and may be gone already: it is not touched here.
    setLookAndFeel (nullptr);
}

void Settings::checkForeground()
{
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
    lookAndFeel.setUIScale (h * fontHeightAtDesign / designHeight);

    background.setBounds (getLocalBounds());

    const auto sx = w / designWidth, sy = h / designHeight;

    for (const auto& place : rowPlaces)
    {
        juce::Component* row = nullptr;

        switch (place.row)
        {
            case Row::chordNames: row = &chordNamesRow; break;
            case Row::showTranspose: row = &showTransposeRow; break;
            case Row::helpTray: row = &helpTrayRow; break;
            case Row::globalTranspose: row = globalTranspose; break;
            case Row::distribute: row = &distributeRow; break;
#if ! VELTRO_MFX_EDITION
            case Row::bendRange: row = &bendRangeBox; break;
#endif
        }

        if (row != nullptr && row->getParentComponent() == this)
            setFractionalBounds (*row, { rowX * sx, place.y * sy, rowWidth * sx, rowHeight * sy });
    }
}
