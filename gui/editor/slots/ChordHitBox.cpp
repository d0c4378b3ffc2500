/*
 * Draws one chord slot's face from a ChordFaceState it only reads. The holder changes that state
 * and calls updateHighlight, which swaps the note name for an icon and repaints. Every size scales
 * with the face's width, so the face keeps its proportions at any size.
 */
#include "gui/editor/slots/ChordHitBox.h"

#include "gui/editor/ChordColours.h"
#include "gui/toolkit/FractionalLayout.h"
#include "gui/toolkit/Palette.h"

namespace
{
// Fractions of the face's width.
constexpr float faceInset = 0.01f;
// The corner radius as a fraction of the width.
constexpr float cornerPerWidth = 0.16f * 0.98f;
constexpr float outlineThickness = 0.02f;
}

ChordHitBox::ChordHitBox (const int* trigger, const int* index, const ChordFaceState* faceState)
    : triggerNote (trigger)
    , slotIndex (index)
    , state (faceState)
    , noteName (trigger)
{
    addAndMakeVisible (noteName);
}

juce::Rectangle<float> ChordHitBox::faceArea (float w, float h) noexcept
{
    // The inset is taken from the width on all four sides. For w = 100 and h = 120 the face is (1,
    // 1, 98, 118).
    return { faceInset * w, faceInset * w, (1.0f - 2.0f * faceInset) * w, h - 2.0f * faceInset * w };
}

void ChordHitBox::updateHighlight()
{
    if (state->highlight == ChordFaceState::Highlight::none)
    {
        noteName.setVisible (true);
        icon.clear();
    }
    else
    {
        noteName.setVisible (false);
        fitIcon();
    }

    repaint();
}

void ChordHitBox::fitIcon()
{
    const auto w = (float) getWidth();

    // The icon boxes are fractions of the width and sit around the centre; the house is slightly
    // wider than the arrows.
    switch (state->highlight)
    {
        case ChordFaceState::Highlight::sounding:
            icon = makeChordIcon (ChordIcon::house, { 0.38f * w, 0.4f * w, 0.24f * w, 0.2f * w });
            break;
        case ChordFaceState::Highlight::bendUp:
            icon = makeChordIcon (ChordIcon::arrowUp, { 0.4f * w, 0.4f * w, 0.2f * w, 0.2f * w });
            break;
        case ChordFaceState::Highlight::bendDown:
            icon = makeChordIcon (ChordIcon::arrowDown, { 0.4f * w, 0.4f * w, 0.2f * w, 0.2f * w });
            break;
        case ChordFaceState::Highlight::none:
            icon.clear();
            break;
    }
}

void ChordHitBox::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto face = faceArea (w, h);
    const auto corner = cornerPerWidth * w;

    if (! state->isEmpty)
    {
        const auto colour = getChordColour (*slotIndex);

        // A radial gradient from the centre (w/2, w/2) out to the corner (w, w). A pressBrightness
        // of 1 gives a white centre, and 0 gives the plain colour.
        if (state->isPressed)
            g.setGradientFill (juce::ColourGradient (colour.interpolatedWith (juce::Colours::white, state->pressBrightness),
                                                     w / 2.0f, w / 2.0f, colour, w, w, true));
        else
            g.setColour (colour);

        g.fillRoundedRectangle (face, corner);

        // A hidden note name means a highlight is set, so its icon is drawn in its place.
        if (! noteName.isVisible())
        {
            g.setColour (juce::Colour (Palette::grey));
            g.fillPath (icon);
        }
    }

    if (state->isActive)
    {
        // The outline is drawn even on an empty slot, so the edited slot stays marked.
        g.setColour (juce::Colour (Palette::red));
        g.drawRoundedRectangle (face, corner, outlineThickness * w);
    }
}

void ChordHitBox::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    setFractionalBounds (noteName, { 0.19f * w, 0.28f * h, 0.62f * w, 0.44f * h });
    fitIcon();
}
