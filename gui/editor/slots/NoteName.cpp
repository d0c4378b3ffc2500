/*
 * Draws the trigger note's name centred in grey. The text is rebuilt whenever the watched trigger
 * note changes, and the font height follows the label's height.
 */
#include "gui/editor/slots/NoteName.h"

#include "foundation/midi/NoteNames.h"
#include "gui/toolkit/FontManager.h"
#include "gui/toolkit/Palette.h"

namespace
{
// The font height is 6/11 of the label height, so a label 22 pixels high gets a 12-pixel font.
constexpr float fontPerHeight = 6.0f / 11.0f;
}

NoteName::NoteName (const int* trigger)
    : font (Fonts::embedded (Palette::noteFont, 12.0f))
    , triggerNote (trigger)
    , triggerWatcher (trigger, [this] { showTriggerNote(); })
{
    setInterceptsMouseClicks (false, false);
    showTriggerNote();
}

void NoteName::showTriggerNote()
{
    text = Zel::Midi::noteNameWithOctave (*triggerNote);
    repaint();
}

void NoteName::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (Palette::grey));
    g.setFont (font);
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

void NoteName::resized()
{
    font.setHeight ((float) getHeight() * fontPerHeight);
}
