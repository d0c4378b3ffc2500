/*
 * Gives the white-key test and the on-screen key's mouse handling and drawing. Key flips its
 * selection on press and runs onClick on release, so the owner sees the flipped state already
 * shown and can put it back through setSelected. GreyKey paints from that selection and the hover
 * state in the colour of the slot its EditedSlot holds.
 */
#include "gui/editor/keyboard/Key.h"

#include "gui/editor/ChordColours.h"
#include "foundation/midi/NoteNames.h"
#include "gui/toolkit/FontManager.h"
#include "gui/toolkit/Palette.h"

namespace
{
constexpr float hoverAlpha = 0.35f;
constexpr float labelHeight = 0.3f;
}

bool isWhiteKey (int pitchClass) noexcept
{
    // The double modulo maps negative values into 0..11, so -1 counts as 11, a white key.
    switch (((pitchClass % 12) + 12) % 12)
    {
        case 0:
        case 2:
        case 4:
        case 5:
        case 7:
        case 9:
        case 11:
            return true;
        default:
            return false;
    }
}

namespace VC
{

Key::Key (int midiNote)
    : note (midiNote)
{
}

void Key::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void Key::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void Key::mouseDown (const juce::MouseEvent&)
{
    selected = ! selected;
    repaint();
}

void Key::mouseUp (const juce::MouseEvent&)
{
    // onClick starts as a no-op, so a key whose owner sets no handler does nothing here.
    onClick();
}

void Key::setSelected (bool on)
{
    // Skips the repaint when the state is unchanged.
    if (selected == on)
        return;

    selected = on;
    repaint();
}

} // namespace VC

//==============================================================================
GreyKey::GreyKey (int midiNote, const EditedSlot* edited)
    : VC::Key (midiNote)
    , editedSlot (edited)
{
    // The C keys carry their names by the same rule as the chord slots:
    // "C0" at note 24 up to "C7" at note 108.
    if (midiNote % 12 == 0)
        label = Zel::Midi::noteNameWithOctave (midiNote);
}

void GreyKey::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // Read at each paint, so the colour follows the edited slot; editedSlot must not be null.
    const auto colour = getChordColour (editedSlot->get());

    if (isSelected())
        g.setColour (colour);
    else if (isHovered())
        g.setColour (colour.withAlpha (hoverAlpha));
    else
        g.setColour (juce::Colour (Palette::paleGrey));

    // The corner radius is a quarter of the key's width.
    g.fillRoundedRectangle (bounds, bounds.getWidth() / 4.0f);

    if (label.isNotEmpty())
    {
        g.setColour (juce::Colour (Palette::grey));
        g.setFont (Fonts::embedded (Palette::noteFont, bounds.getHeight() * labelHeight));
        g.drawText (label, bounds, juce::Justification::centred, true);
    }
}
