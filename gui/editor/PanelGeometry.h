#pragma once

#include "EditorDesign.h"

/** Where things sit on the main panel, in units of its 942 x 390 design: the
    rectangle of every control the panel places, for each edition, and the
    parts of the placed views that the panel's pictures are drawn to fit (the
    preset strips' arrows, the mode buttons' faces, the bend-range box, the
    settings pop-up's rows, a chord slot's shadow). The panel's layout, those
    views and the build-time art tool (resources/tools/DrawArt.cpp) all read
    this one table, so that a control moved here moves its picture too.
    Header only and free of JUCE, for the art tool's sake.
*/
namespace VC::PanelGeometry
{
/** A rectangle in design units. */
template <typename Value>
struct Rect
{
    Value x, y, width, height;

    constexpr Value getRight() const noexcept { return x + width; }
    constexpr Value getBottom() const noexcept { return y + height; }

    /** This rectangle with x and width times sx, y and height times sy, as a
        Target built from four floats (a juce::Rectangle<float>).
    */
    template <typename Target>
    constexpr Target scaled (float sx, float sy) const noexcept
    {
        return { (float) x * sx, (float) y * sy, (float) width * sx, (float) height * sy };
    }
};

/** Whose panel: the MIDI-effect edition carries the bend-range box where the
    product has its sound menu, and a shorter settings pop-up.
*/
enum class Edition
{
    product,
    midiEffect
};

/** The edition this code is compiled for. */
#if VELTRO_MFX_EDITION
constexpr Edition builtEdition = Edition::midiEffect;
#else
constexpr Edition builtEdition = Edition::product;
#endif

/** The children the panel places. */
enum class Control
{
    soundPresetMenu, // the product's only
    bendRangeBox,    // the edition's only; the product's sits in the settings pop-up
    chordPresetMenu,
    settingsPopup,
    learnButton,
    clearButton,
    creditsButton,
    monitorButton,
    wheelSection,
    modeButtons,
    noLastButton,
    noReturnButton,
    settingsButton,
    keyboardPort,
    sliderSection,
    chordSlots,
    background
};

struct Placement
{
    Control control;
    Rect<int> area;
};

/** The rectangles that differ between the editions... */
constexpr Placement productPlacements[] = {
    { Control::soundPresetMenu, { 222, 24, 147, 30 } },
    { Control::chordPresetMenu, { 457, 24, 147, 30 } },
    { Control::settingsPopup, { 764, 97, 170, 265 } },
};

constexpr Placement midiEffectPlacements[] = {
    { Control::bendRangeBox, { 162, 19, 158, 39 } },
    { Control::chordPresetMenu, { 409, 24, 179, 30 } },
    { Control::settingsPopup, { 764, 135, 170, 224 } },
};

/** ...and those both share. */
constexpr Placement sharedPlacements[] = {
    { Control::learnButton, { 648, 24, 66, 30 } },
    { Control::clearButton, { 731, 24, 66, 30 } },
    { Control::creditsButton, { 821, 27, 94, 21 } },
    { Control::monitorButton, { 19, 20, 122, 37 } },
    { Control::wheelSection, { 1, 78, 59, 311 } },
    { Control::modeButtons, { 821, 94, 100, 126 } },
    { Control::noLastButton, { 821, 252, 100, 30 } },
    { Control::noReturnButton, { 821, 300, 100, 30 } },
    { Control::settingsButton, { 815, 347, 100, 42 } },
    { Control::keyboardPort, { 80, 293, 698, 76 } },
    { Control::sliderSection, { 82, 97, 697, 94 } },
    { Control::chordSlots, { 57, 200, 744, 92 } },
    { Control::background, { 0, 0, EditorDesign::width, EditorDesign::panelHeight } },
};

/** Calls place (const Placement&) for every control of the edition's panel,
    the edition's own rows first.
*/
template <typename Function>
constexpr void forEachPlacement (Edition edition, Function&& place)
{
    if (edition == Edition::product)
        for (const auto& p : productPlacements)
            place (p);
    else
        for (const auto& p : midiEffectPlacements)
            place (p);

    for (const auto& p : sharedPlacements)
        place (p);
}

/** A control's rectangle on the edition's panel; empty when it has none there. */
constexpr Rect<int> areaOf (Control control, Edition edition = builtEdition)
{
    Rect<int> found {};
    forEachPlacement (edition, [&] (const Placement& p) {
        if (p.control == control)
            found = p.area;
    });
    return found;
}

//==============================================================================
/** A preset strip: the previous and next arrows take this many units at its
    ends; the sound strip keeps its last units for the hosted-window switch.
*/
constexpr int presetArrowWidth = 18;
constexpr int hostWindowSwitchWidth = 33;

/** The mode column: three buttons this high, one every pitch units from its top. */
constexpr int modeButtonHeight = 30;
constexpr int modeButtonPitch = 48;

/** The bend-range box on its own 79 x 39 design: the choice box and the caption
    (the edition's box stretches the design over its wider panel rectangle).
*/
constexpr Rect<int> bendRangeDesign { 0, 0, 79, 39 };
constexpr Rect<int> bendRangeChoice { 61, 8, 16, 24 };
constexpr Rect<int> bendRangeCaption { 4, 4, 52, 28 };

/** The settings pop-up's rows, on the pop-up's own rectangle (settingsPopup). */
enum class SettingsRow
{
    chordNames,
    showTranspose,
    helpTray,
    globalTranspose,
    distribute,
    bendRange // the product's only
};

struct SettingsRowPlace
{
    SettingsRow row;
    int y;
};

constexpr int settingsRowX = 6;
constexpr int settingsRowWidth = 158;
constexpr int settingsRowHeight = 40;

constexpr SettingsRowPlace settingsRows[] = {
    { SettingsRow::chordNames, 6 },
    { SettingsRow::showTranspose, 47 },
    { SettingsRow::helpTray, 88 },
    { SettingsRow::globalTranspose, 129 },
    { SettingsRow::distribute, 170 },
    { SettingsRow::bendRange, 211 },
};

constexpr Rect<int> settingsRowArea (SettingsRow row)
{
    for (const auto& place : settingsRows)
        if (place.row == row)
            return { settingsRowX, place.y, settingsRowWidth, settingsRowHeight };

    return {};
}

/** A chord slot: one of eight columns of the chordSlots rectangle, and the
    parts of its holder on that column's design.
*/
constexpr int slotColumnWidth = 93;
constexpr Rect<float> slotIndicator { 40.0f, 10.0f, 15.0f, 4.0f };
constexpr Rect<float> slotShadow { 9.0f, 8.5f, 74.0f, 74.0f };
constexpr Rect<float> slotFace { 21.5f, 21.0f, 50.0f, 50.0f };
constexpr Rect<float> slotTranspose { 71.5f, 21.0f, 20.0f, 50.0f };

/** The pitch wheel's track and its thumb (the track's width). */
constexpr int wheelTrackWidth = 25;
constexpr int wheelTrackHeight = 204;
constexpr int wheelThumbHeight = 47;
} // namespace VC::PanelGeometry
