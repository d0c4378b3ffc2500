#include "gui/editor/keyboard/Keyboard.h"

#include "gui/toolkit/FractionalLayout.h"

namespace VC
{

namespace
{
    // Fractions of the keyboard's width: one key, and the step to the next key
    // (a white key follows a white one a whole step on, every other a half).
    constexpr float keyWidth = 0.01713467f;
    constexpr float wholeStep = 0.02f;
    constexpr float halfStep = 0.01f;

    // Fractions of its height (71 design units): black keys on top, white keys below.
    constexpr float blackTop = 0.0f;
    constexpr float blackHeight = 0.32394367f;
    constexpr float whiteTop = 0.35211268f;
    constexpr float whiteHeight = 0.3943662f;
}

Keyboard::Keyboard (EditedSlot* edited, ChordTable& chordTable, ChordDisplayModel& displayModel)
    : editedSlot (edited)
    , table (&chordTable)
    , model (&displayModel)
    , editedSlotWatcher (edited->getAddress(), [this] { showEditedChord(); })
{
    buildKeys();

    for (auto* key : keys)
        key->onClick = [this, note = key->getNote()] { toggleNote (note); };

    showEditedChord();
}

void Keyboard::buildKeys()
{
    for (int note = lowestNote; note <= highestNote; ++note)
    {
        auto* key = keys.add (new GreyKey (note, editedSlot));
        key->setVisible (true);
        addChildComponent (key);
    }
}

GreyKey* Keyboard::getKey (int note) const noexcept
{
    return note >= lowestNote && note <= highestNote ? keys[note - lowestNote] : nullptr;
}

void Keyboard::toggleNote (int note)
{
    // Chords are not edited from the keyboard in REAL TIME mode: undo the press's flip.
    if (model->getMode() == PlayMode::realTime || table->getNumSlots() == 0)
    {
        setKeySelected (note, false);
        return;
    }

    table->slotAt (juce::jlimit (0, table->getNumSlots() - 1, editedSlot->get())).toggleNote (note);
    table->notifyChanged (true);
}

void Keyboard::setKeySelected (int note, bool on)
{
    if (auto* key = getKey (note))
        key->setSelected (on);
}

void Keyboard::showEditedChord()
{
    if (model->getMode() == PlayMode::realTime)
        return;

    clearSelection();

    if (editedSlot->get() < 0 || editedSlot->get() >= table->getNumSlots())
        return;

    for (auto& note : table->slotAt (editedSlot->get()).notes)
        setKeySelected (note.noteNumber, true);
}

void Keyboard::clearSelection()
{
    for (auto* key : keys)
        key->setSelected (false);
}

void Keyboard::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    layoutCursor = 0.0f;
    auto previousClass = -1;

    for (auto* key : keys)
    {
        const auto pitchClass = key->getNote() % 12;

        if (previousClass >= 0)
            layoutCursor += isWhiteKey (pitchClass) && isWhiteKey (previousClass) ? wholeStep : halfStep;

        previousClass = pitchClass;

        const auto white = isWhiteKey (pitchClass);
        setFractionalBounds (*key, { layoutCursor * w, (white ? whiteTop : blackTop) * h, keyWidth * w,
                                     (white ? whiteHeight : blackHeight) * h });
    }
}

} // namespace VC
