#pragma once

#include "gui/editor/ChordDisplayModel.h"
#include "gui/editor/keyboard/Key.h"
#include "gui/toolkit/ValueWatcher.h"
#include "engine/state/EditedSlot.h"

namespace VC
{

/** The on-screen keyboard, MIDI notes 24 to 108 (C1 to C8): its selected keys
    show the edited chord, and a click adds or removes a note of it. Black
    keys sit in a row above the white ones, each midway between its
    neighbours. Message thread only.
*/
class Keyboard : public juce::Component
{
public:
    static constexpr int lowestNote = 24;
    static constexpr int highestNote = 108;

    /** editedSlot: currentEditorKeyboardIdx; it, the table and the model outlive the keyboard. */
    Keyboard (EditedSlot* editedSlot, ChordTable& table, ChordDisplayModel& model);
    ~Keyboard() override = default;

    /** Adds the note to the edited chord, or removes it (every entry of that
        number), and announces the edit. In REAL TIME mode only unselects the key.
    */
    void toggleNote (int note);

    void setKeySelected (int note, bool on);

    /** Selects the keys of the edited chord (nothing in REAL TIME mode). */
    void showEditedChord();

    void clearSelection();

    /** The key of a note, null outside 24..108. */
    GreyKey* getKey (int note) const noexcept;

    void resized() override;

private:
    void buildKeys();

    juce::OwnedArray<GreyKey> keys;
    EditedSlot* editedSlot;
    ChordTable* table;
    ChordDisplayModel* model;
    float layoutCursor = 0.0f;
    ValueWatcher<int> editedSlotWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Keyboard)
};

} // namespace VC
