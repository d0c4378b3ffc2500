/*
 * Owns the chord slots that the message thread edits, each bound to a trigger note. It also keeps
 * two derived lookups that must be rebuilt after slots or triggers change: a sorted trigger list
 * and a map from each of the 128 notes to the position of a sounding slot. The map, the
 * per-position voiced lists and the shared empty results serve the audio thread without
 * allocating. Loading from any tree ends in sanitiseAfterLoad, which restores the slot count,
 * valid triggers and valid notes. Observers hear of edits through the chordsEdited, chordsReplaced
 * and beforeEdit callbacks.
 */
#include "engine/chords/ChordTable.h"

#include <algorithm>

namespace
{
// Built at load time, so that the audio thread's first invalid read neither
// allocates nor waits for a static initialiser.
const ChordSlot emptySlotInstance;
const ChordNoteList emptyListInstance;

// These are the results for an invalid trigger: references to the static empty slot and empty
// list, never null.
const ChordSlot& emptySlot() noexcept { return emptySlotInstance; }
const ChordNoteList& emptyList() noexcept { return emptyListInstance; }

bool isMidiNote (int n) noexcept { return n >= 0 && n <= 127; }
}

ChordTable::ChordTable()
{
    for (auto& list : slotNotes)
        list.reserve (chordNoteListCapacity);

    // -1 in the map means no sounding chord on that note.
    triggerToSlot.fill (-1);
    slots.reserve ((size_t) numSlots);
    // An empty callable is stored so that callOnChanged can call it without a null check.
    onChanged = [] {};
    ensureDefaultSlots();
}

ChordTable::~ChordTable()
{
    chordsReplaced.detachAll();
    chordsEdited.detachAll();
    beforeEdit.detachAll();
}

int ChordTable::pickFreeTrigger (int position) const
{
    const auto used = [this] (int note) {
        return std::any_of (slots.begin(), slots.end(), [note] (const ChordSlot& s) { return s.triggerNote == note; });
    };

    // Order of preference: first the default trigger for this position, then any unused default,
    // then the lowest unused note. 0 comes back only when all 128 notes are taken.
    if (position < numSlots && ! used (defaultTriggers[(size_t) position]))
        return defaultTriggers[(size_t) position];

    for (auto note : defaultTriggers)
        if (! used (note))
            return note;

    for (int note = 0; note < 128; ++note)
        if (! used (note))
            return note;

    return 0;
}

void ChordTable::ensureDefaultSlots()
{
    slots.reserve ((size_t) numSlots);

    // Each new slot takes its own position as index and a trigger note that no
    // slot uses yet, so topping up a partly loaded table makes no duplicates.
    while ((int) slots.size() < numSlots)
    {
        const auto position = (int) slots.size();
        slots.emplace_back (pickFreeTrigger (position), position, &changeCount);
    }

    rebuildSortedTriggers();
    rebuildTriggerMap();
}

void ChordTable::clearAll()
{
    slots.clear();
    // changeCount is bumped here because the slots are gone before ensureDefaultSlots refills them
    // with fresh triggers.
    ++changeCount;
    ensureDefaultSlots();
}

void ChordTable::rebuildSortedTriggers()
{
    sortedTriggers.clear();

    for (auto& slot : slots)
        sortedTriggers.push_back (slot.triggerNote);

    std::sort (sortedTriggers.begin(), sortedTriggers.end());
    ++triggerListCount;
}

void ChordTable::rebuildTriggerMap()
{
    triggerToSlot.fill (-1);

    for (int i = 0; i < (int) slots.size(); ++i)
    {
        auto& slot = slots[(size_t) i];

        // An empty slot is left out of the map and loses its name and transposition. The audio
        // thread therefore never finds a chord without notes.
        if (slot.notes.empty())
        {
            slot.resetNameAndTranspose();
            continue;
        }

        // A trigger outside the MIDI range can only come from a damaged tree; it plays nothing.
        if (isMidiNote (slot.triggerNote) && i < numSlotPositions)
            triggerToSlot[(size_t) slot.triggerNote] = i;
    }
}

ChordSlot* ChordTable::findSlot (int trigger)
{
    for (auto& slot : slots)
        if (slot.triggerNote == trigger)
            return &slot;

    return nullptr;
}

const ChordSlot* ChordTable::findSlot (int trigger) const
{
    for (auto& slot : slots)
        if (slot.triggerNote == trigger)
            return &slot;

    return nullptr;
}

bool ChordTable::hasChord (int trigger) const
{
    auto* slot = findSlot (trigger);
    return slot != nullptr && slot->hasNotes();
}

int ChordTable::nextUsedTrigger (int trigger) const
{
    for (int i = 1; i <= 128; ++i)
    {
        // The double modulo keeps the candidate in 0..127 for any input. For trigger 127 and i = 1
        // the candidate is 0; for trigger -1 and i = 1 it is also 0.
        const auto candidate = ((trigger + i) % 128 + 128) % 128;

        if (hasChord (candidate))
            return candidate;
    }

    // The last candidate, at i = 128, is the trigger itself. Reaching this line therefore means no
    // slot has a chord, and the normalised trigger comes back.
    return (trigger % 128 + 128) % 128;
}

int ChordTable::previousUsedTrigger (int trigger) const
{
    for (int i = 1; i <= 128; ++i)
    {
        const auto candidate = ((trigger - i) % 128 + 128) % 128;

        if (hasChord (candidate))
            return candidate;
    }

    return (trigger % 128 + 128) % 128;
}

const ChordSlot& ChordTable::slotForTrigger (int t) const noexcept
{
    if (! isMidiNote (t))
        return emptySlot();

    const auto position = triggerToSlot[(size_t) t];

    // The map can hold a stale position, so it is checked against the current slot count.
    if (position < 0 || position >= (int) slots.size())
        return emptySlot();

    return slots[(size_t) position];
}

const ChordNoteList& ChordTable::voicedNotesForTrigger (int t) const noexcept
{
    if (! isMidiNote (t))
        return emptyList();

    const auto position = triggerToSlot[(size_t) t];

    // slotNotes is indexed by position, so only positions below numSlotPositions are valid here.
    if (position < 0 || position >= numSlotPositions)
        return emptyList();

    return slotNotes[(size_t) position];
}

int ChordTable::nextChordTriggerInMap (int t) const noexcept
{
    // Unlike nextUsedTrigger, this reads only the map, so it never scans the slots and sees just
    // slots the last rebuild mapped.
    const auto start = (t % 128 + 128) % 128;

    for (int i = 1; i <= 128; ++i)
    {
        const auto candidate = (start + i) % 128;

        if (triggerToSlot[(size_t) candidate] != -1)
            return candidate;
    }

    return start;
}

void ChordTable::globalTranspose (int k)
{
    // The table total grows even when some slots are empty; those slots ignore the step inside
    // ChordSlot::transpose.
    globalTransposeCount += k;

    for (auto& slot : slots)
        slot.transpose (k);
}

void ChordTable::notifyBeforeEdit()
{
    beforeEdit.callAll();
}

void ChordTable::notifyChanged (bool userEdit)
{
    // Off the message thread no callback runs and changeCount stays unchanged.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    if (userEdit)
        chordsEdited.callAll();
    else
        chordsReplaced.callAll();

    ++changeCount;
}

void ChordTable::setOnChanged (std::function<void()> hook)
{
    // A null hook is replaced by a no-op, which keeps the invariant set up in the constructor.
    onChanged = hook ? std::move (hook) : [] {};
}

void ChordTable::callOnChanged()
{
    onChanged();
}

void ChordTable::reflect (Zel::Reflector& r)
{
    if (! r.isLoading())
    {
        Zel::reflectArray (r, "ChordNotes", slots, numSlots);
    }
    else
    {
        // Slots made by the load are bound to this table before they are read;
        // surplus elements of a hand-made file are ignored.
        const auto count = juce::jlimit (0, numSlots, r.getNumChildren());

        if ((int) slots.size() > count)
            slots.erase (slots.begin() + count, slots.end());

        while ((int) slots.size() < count)
        {
            const auto position = (int) slots.size();
            // A slot added during the load gets a trigger that none of the current slots uses; its
            // read then replaces that trigger if the tree holds one.
            slots.emplace_back (pickFreeTrigger (position), position, &changeCount);
        }

        for (int i = 0; i < count; ++i)
            if (auto child = r.getChildAt (i))
                slots[(size_t) i].reflect (*child);
    }

    Zel::reflect (r, "globalTransposeCount", globalTransposeCount);

    if (r.isLoading())
        sanitiseAfterLoad();
}

void ChordTable::sanitiseAfterLoad()
{
    // Host state, pasted state and preset files are outside input: whatever they
    // held, the table leaves the load with eight slots, valid trigger notes and
    // valid chords.
    for (int i = 0; i < (int) slots.size(); ++i)
    {
        auto& slot = slots[(size_t) i];
        // Slots copied in or read from a tree may carry a foreign counter pointer or index, so
        // both are rebound to this table.
        slot.sanitiseNotes();
        slot.slotIndex = i;
        slot.tableChangeCounter = &changeCount;

        if (! isMidiNote (slot.triggerNote))
        {
            // With its own trigger cleared, the slot cannot collide with itself in
            // pickFreeTrigger; only the other slots' triggers count.
            slot.triggerNote = -1;
            slot.triggerNote = pickFreeTrigger (i);
        }
    }

    // This tops the table up to numSlots and rebuilds the sorted triggers and the map. The map
    // reflects the loaded chords only after this call.
    ensureDefaultSlots();
}

void ChordTable::copyContentFrom (const ChordTable& other)
{
    slotNotes = other.slotNotes;
    triggerToSlot = other.triggerToSlot;
    globalTransposeCount = other.globalTransposeCount;
    // The copied slots keep their tableChangeCounter pointing at the source table's counter; the
    // copy never bumps it.
    slots = other.slots;
    onChanged = other.onChanged;
    sortedTriggers = other.sortedTriggers;
    triggerListCount = other.triggerListCount;
    changeCount = other.changeCount;
}
