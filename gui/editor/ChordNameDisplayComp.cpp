/*
 * Splits a chord name into a base, a raised part and a bass part, and paints them.
 * ChordNameDisplayComp::setText cuts the name into three strings, and DisplayComp holds those
 * strings by reference, so each paint draws whatever the owner last set. DisplayComp fits the
 * parts one after another into the width still free, gathers them in one glyph arrangement and
 * draws it in the colour of the slot index it watches.
 */
#include "gui/editor/ChordNameDisplayComp.h"

#include "gui/editor/ChordColours.h"
#include "gui/toolkit/FontManager.h"

namespace
{
/** x of the right edge of the arrangement's last glyph, or start when it has none. */
float rightEdge (juce::GlyphArrangement& glyphs, float start)
{
    // With no glyphs the caller's x comes back unchanged, so the layout does not move.
    const auto count = glyphs.getNumGlyphs();
    return count > 0 ? glyphs.getGlyph (count - 1).getRight() : start;
}
}

DisplayComp::DisplayComp (const juce::String& baseText, const juce::String& superscriptText,
                          const juce::String& suffixText, const int* slotIndexToUse)
    : base (baseText)
    , superscript (superscriptText)
    , suffix (suffixText)
    , slotIndex (slotIndexToUse)
    , font (Fonts::embedded (Palette::monoFont, 13.0f))
{
    setInterceptsMouseClicks (false, false);
}

DisplayComp::~DisplayComp() = default;

void DisplayComp::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The font scales with the width: at 110 pixels the height is 110 * 0.11818182 = 13.
    font.setHeight (w * fontHeightPerWidth);

    // All three arrangements are rebuilt on every paint, so a new text or size needs no extra
    // step.
    combined.clear();
    superscriptGlyphs.clear();
    suffixGlyphs.clear();

    float x = 0.0f;
    float remaining = w;

    const auto place = [&] (const juce::String& text, juce::GlyphArrangement& glyphs, float height) {
        if (text.isEmpty() || remaining <= 0.0f)
            return;

        // Every box starts at y 0. A raised part fitted into 0.8 of the height is centred at 0.4
        // of it instead of 0.5, which lifts it.
        glyphs.addFittedText (font, text, x, 0.0f, remaining, height, juce::Justification::centredLeft, 1, 0.0f);

        // The base is fitted straight into combined, and the other parts are appended after
        // fitting, so combined's last glyph always belongs to the newest part.
        if (&glyphs != &combined)
            combined.addGlyphArrangement (glyphs);

        // Clamping to x + remaining keeps remaining at zero or above, so once the width is used up
        // the later parts are skipped.
        const auto right = juce::jmin (rightEdge (combined, x), x + remaining);
        remaining -= right - x;
        x = right;
    };

    place (base, combined, h);
    place (superscript, superscriptGlyphs, h * superscriptHeightFactor);
    place (suffix, suffixGlyphs, h);

    // The slot is read at paint time, so a new slot in the model shows at the next repaint; a null
    // pointer paints in the colour for -1.
    g.setColour (getChordColour (slotIndex != nullptr ? *slotIndex : -1));
    combined.draw (g);
}

//==============================================================================
ChordNameDisplayComp::ChordNameDisplayComp (const int* slotIndex)
    : display (baseText, superscriptText, suffixText, slotIndex)
{
    addAndMakeVisible (display);
}

ChordNameDisplayComp::~ChordNameDisplayComp() = default;

void ChordNameDisplayComp::setText (const juce::String& name)
{
    // Only the first '^' and the first '>' count. "C^7>E" gives base "C", raised "7" and bass "E";
    // "Am>G" gives "Am", nothing and "G".
    const auto raised = name.indexOfChar ('^');
    const auto bass = name.indexOfChar ('>');

    if (raised < 0 && bass < 0)
    {
        baseText = name;
        superscriptText = {};
        suffixText = {};
    }
    else if (raised < 0)
    {
        baseText = name.substring (0, bass);
        superscriptText = {};
        suffixText = name.substring (bass + 1);
    }
    else if (bass < 0)
    {
        baseText = name.substring (0, raised);
        superscriptText = name.substring (raised + 1);
        suffixText = {};
    }
    else
    {
        baseText = name.substring (0, raised);
        superscriptText = name.substring (raised + 1, bass);
        suffixText = name.substring (bass + 1);
    }
}

void ChordNameDisplayComp::resized()
{
    display.setBounds (getLocalBounds());
}
