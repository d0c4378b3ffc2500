#pragma once

#include <juce_core/juce_core.h>

/** The product's skin: its shared colours (ARGB) and embedded fonts, named
    once. The look-and-feels, the widgets, the editor's views and the
    build-time art tool (resources/tools) all read them here; a view's
    one-off colour stays with the view. Header only, with nothing to link,
    so that the art tool, which links JUCE alone, reads it too.
*/
namespace Palette
{
//==============================================================================
/** Captions, button texts, read-outs and icons on the light faces. */
constexpr juce::uint32 grey = 0xff6f6f6f;

/** The header strip, the display card and the separate windows' title bars;
    a ticked menu item's text.
*/
constexpr juce::uint32 dark = 0xff10171f;

/** The accent: learning, guidance, the sustain lamp, help-tray titles. */
constexpr juce::uint32 red = 0xffeb4145;

/** The selected mode, the "CHORDS" tag and the VELTRO accent. */
constexpr juce::uint32 orange = 0xffec9d3e;

/** The face of menus, boxes and messages; the colour of no chord slot. */
constexpr juce::uint32 light = 0xfff0f0f0;

/** Texts and outlines of the separate windows' widgets. */
constexpr juce::uint32 charcoal = 0xff323232;

/** Highlights: the menu highlight (at saturation 0.6), focus outlines, a
    switched-on toggle.
*/
constexpr juce::uint32 amber = 0xfffba742;

/** Soft text: text editors, the credits, names. */
constexpr juce::uint32 softGrey = 0xff666666;

/** Idle keys, the keyboard's scroll thumb, text editor outlines. */
constexpr juce::uint32 paleGrey = 0xffdbdbdb;

/** A per-mode switch that is on; the hosted window while it is kept. */
constexpr juce::uint32 peach = 0xfffcc692;

constexpr juce::uint32 white = 0xffffffff;

//==============================================================================
/** The embedded font files (resource provider "BinaryData"). */
constexpr const char* regularFont = "Roboto-Regular.ttf";
constexpr const char* mediumFont = "Roboto-Medium.ttf";
constexpr const char* boldFont = "Roboto-Bold.ttf";
/** Chord names and the sustain lamp. */
constexpr const char* monoFont = "RobotoMono-Light.ttf";
/** Note names on the chord slots and the keys. */
constexpr const char* noteFont = "Lato-Regular.ttf";
/** Chord names on the chord slots. */
constexpr const char* slotNameFont = "NotoSans-Regular.ttf";

/** Height of captions, button texts and the help tray at design size. */
constexpr float textHeight = 15.0f;
} // namespace Palette
