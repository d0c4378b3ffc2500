#include "gui/editor/slots/RTchordHolderComp.h"

#include "gui/editor/ChordColours.h"
#include "gui/editor/slots/ChordHitBox.h"
#include "gui/toolkit/FractionalLayout.h"

namespace
{
const juce::Colour greyText { 0xff6f6f6f };
constexpr float cornerPerWidth = 0.16f * 0.98f;

// The chord holder's design box: the face and shadow sit where a slot's do.
constexpr float designWidth = 93.0f;
constexpr float designHeight = 92.0f;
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

    if (! *isEmpty)
    {
        g.setColour (getChordColour (isHome ? 0 : 1));
        g.fillRoundedRectangle (ChordHitBox::faceArea (w, (float) getHeight()), cornerPerWidth * w);
    }

    g.setColour (greyText);
    g.fillPath (icon);
}

void RTchordHitBox::resized()
{
    const auto w = (float) getWidth();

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
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (shadow);
    addAndMakeVisible (hitBox);
}

void RTchordHolderComp::setEmpty (bool empty)
{
    isEmpty = empty;
    hitBox.repaint();
    repaint();
}

void RTchordHolderComp::resized()
{
    const auto sx = (float) getWidth() / designWidth;
    const auto sy = (float) getHeight() / designHeight;
    setFractionalBounds (shadow, { 9.0f * sx, 8.5f * sy, 74.0f * sx, 74.0f * sy });
    setFractionalBounds (hitBox, { 21.5f * sx, 21.0f * sy, 50.0f * sx, 50.0f * sy });
}
