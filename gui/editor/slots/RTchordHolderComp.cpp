/*
 * Draws the REAL TIME faces. The holder places the shadow and the face at a chord slot's scaled
 * design positions. The face paints a coloured rounded rectangle only while the holder's empty
 * flag is clear, then paints the grey icon on top in either case.
 */
#include "gui/editor/slots/RTchordHolderComp.h"

#include "gui/editor/ChordColours.h"
#include "gui/editor/PanelGeometry.h"
#include "gui/editor/slots/ChordHitBox.h"
#include "gui/toolkit/FractionalLayout.h"
#include "gui/toolkit/Palette.h"

namespace
{
// The corner radius scales with the face's width alone.
constexpr float cornerPerWidth = 0.16f * 0.98f;

// The chord holder's design box: the face and shadow sit where a slot's do.
constexpr auto designWidth = (float) VC::PanelGeometry::slotColumnWidth;
// The design box is one column wide and as tall as the slot row, so these faces scale exactly like
// a chord holder placed in one column.
constexpr auto designHeight = (float) VC::PanelGeometry::areaOf (VC::PanelGeometry::Control::chordSlots).height;
}

RTchordHitBox::RTchordHitBox (bool home, const bool* holderIsEmpty)
    : isHome (home)
    , isEmpty (holderIsEmpty)
{
    setInterceptsMouseClicks (false, false);
}

void RTchordHitBox::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();

    // The flag is read through the holder's pointer, so it reflects the last setEmpty call.
    if (! *isEmpty)
    {
        g.setColour (getChordColour (isHome ? 0 : 1));
        g.fillRoundedRectangle (ChordHitBox::faceArea (w, (float) getHeight()), cornerPerWidth * w);
    }

    g.setColour (juce::Colour (Palette::grey));
    g.fillPath (icon);
}

void RTchordHitBox::resized()
{
    const auto w = (float) getWidth();

    // Both the icon's position and its size are fractions of the width only. For w = 100 the house
    // fills the box at 35, 36.81 that is 30 by 26.38.
    if (isHome)
        icon = makeChordIcon (ChordIcon::house, { 0.35f * w, 0.3681f * w, 0.3f * w, 0.2638f * w });
    else
        icon = makeChordIcon (ChordIcon::arrowUp, { 0.3849f * w, 0.3772f * w, 0.2302f * w, 0.2456f * w });
}

//==============================================================================
RTchordHolderComp::RTchordHolderComp (bool home)
    : isHome (home)
    , hitBox (home, &isEmpty)
{
    // Neither the holder nor its face takes mouse input, so clicks pass through these display-only
    // widgets.
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (shadow);
    addAndMakeVisible (hitBox);
}

void RTchordHolderComp::setEmpty (bool empty)
{
    isEmpty = empty;
    // The face repaints too, because its paint reads the flag just changed.
    hitBox.repaint();
    repaint();
}

void RTchordHolderComp::resized()
{
    const auto sx = (float) getWidth() / designWidth;
    const auto sy = (float) getHeight() / designHeight;
    setFractionalBounds (shadow, VC::PanelGeometry::slotShadow.scaled<juce::Rectangle<float>> (sx, sy));
    setFractionalBounds (hitBox, VC::PanelGeometry::slotFace.scaled<juce::Rectangle<float>> (sx, sy));
}
