#pragma once

#include "engine/chords/ChordTable.h"
#include "foundation/events/CallbackList.h"

/** The chord slot on which the on-screen keyboard, the transpose counter and
    the "LEARN" and "CLEAR" buttons act (0 to 7), saved with the state as
    "currentEditorKeyboardIdx". Every change is announced through `changed`, so
    that a state saved right after it holds it. Message thread only.
*/
class EditedSlot
{
public:
    int get() const noexcept { return index; }

    /** Stores the slot; a different one is announced. */
    void set (int newIndex)
    {
        jassert (newIndex >= 0 && newIndex < ChordTable::numSlots);

        if (newIndex == index)
            return;

        index = newIndex;
        changed.callAll();
    }

    /** The stored slot's address, for views that poll it (it lives as long as this object). */
    const int* getAddress() const noexcept { return &index; }

    Zel::Events::CallbackList changed;

private:
    int index = 0;
};
