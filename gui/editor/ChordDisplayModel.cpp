/*
 * Collects, on the message thread, what the chord display shows. It reads the engine's performance
 * atomics and the chord table, then picks notes, slot indexes and names for the current play mode.
 * refresh must run before views read the fields, and each call bumps changeCounter so views can
 * tell that a refresh happened. Note pointers point into table slots or into this model's own
 * lists.
 */
#include "gui/editor/ChordDisplayModel.h"

namespace
{
// Only note numbers are compared, position by position, so the same notes in another order count
// as a change.
bool sameNoteNumbers (const ChordNoteList& a, const ChordNoteList& b) noexcept
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].noteNumber != b[i].noteNumber)
            return false;

    return true;
}

// A shared empty name lets nameOfSlot return a reference even for invalid indexes.
const juce::String noName;

// The flag of a model built without an engine: the pedal is never down.
const std::atomic<bool> pedalNeverDown { false };
}

// A null pedal flag falls back to a shared flag that stays false.
ChordDisplayModel::ChordDisplayModel (Parameters* parametersToUse, ChordTable* tableToShow,
                                      const std::atomic<bool>* pedalFlag)
    : parameters (parametersToUse)
    , table (tableToShow)
    , sustainPedalDown (pedalFlag != nullptr ? pedalFlag : &pedalNeverDown)
{
    jassert (parameters != nullptr && table != nullptr);

    for (auto* list : { &homeNotes, &targetNotes, &namedHomeNotes, &namedTargetNotes })
        list->reserve ((size_t) RealTimeLists::capacity);
}

bool ChordDisplayModel::isSustainPedalDown() const noexcept
{
    return sustainPedalDown->load (std::memory_order_relaxed);
}

//==============================================================================
bool ChordDisplayModel::hasChordFor (int trigger) const noexcept
{
    // Triggers outside 0..127 are no chord. This also keeps slotIndexOf from indexing
    // triggerToSlot out of range.
    if (trigger < 0 || trigger > 127)
        return false;

    for (auto& slot : table->getSlots())
        if (slot.triggerNote == trigger && slot.hasNotes())
            return true;

    return false;
}

int ChordDisplayModel::slotIndexOf (int trigger) const noexcept
{
    // The map is read only once a slot with notes has this trigger. For example, trigger 200 gives
    // -1 without touching the map.
    return hasChordFor (trigger) ? table->triggerToSlot[(size_t) trigger] : -1;
}

int ChordDisplayModel::mappedSlotOf (int trigger) const noexcept
{
    // A map entry past the slots (a map not yet rebuilt) counts as no chord.
    const auto index = slotIndexOf (trigger);
    // A -1 from slotIndexOf passes through unchanged.
    return index < table->getNumSlots() ? index : -1;
}

const juce::String& ChordDisplayModel::nameOfSlot (int index) const noexcept
{
    if (index < 0 || index >= table->getNumSlots())
        return noName;

    return table->slotAt (index).chordName;
}

//==============================================================================
void ChordDisplayModel::refresh()
{
    refreshInMode (parameters->mode->getCurrentValue());
}

void ChordDisplayModel::refreshInMode (int modeNumber)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    const auto& performance = parameters->performance;
    // A mode outside the three cases refreshes nothing, and the fields keep their last values.
    mode = static_cast<PlayMode> (modeNumber);
    chordSounding = performance.chordSounding.load();
    targetHeld = performance.targetHeld.load();
    targetTapped = performance.targetTapped.load();
    targetTrigger = performance.targetTrigger.load();

    switch (mode)
    {
        case PlayMode::fixed:
            refreshFixed();
            break;
        case PlayMode::veltro:
            refreshVeltro();
            break;
        case PlayMode::realTime:
            refreshRealTime();
            break;
        default:
            break;
    }

    // Incremented on every refresh, whether or not anything shown changed.
    ++changeCounter;
}

void ChordDisplayModel::refreshFixed()
{
    const auto& performance = parameters->performance;
    upTrigger = performance.upTrigger.load();
    soundingTrigger = performance.soundingTrigger.load();
    downTrigger = performance.downTrigger.load();

    const auto sounding = mappedSlotOf (soundingTrigger);

    if (sounding >= 0)
    {
        // A neighbour that is the sounding chord itself is no target.
        const auto& slot = table->slotAt (sounding);
        currentSlot = sounding;
        currentNotes = &slot.playedVoicing;

        // For example, if the up trigger equals the sounding trigger, no up target is shown.
        if (upTrigger != soundingTrigger)
        {
            upSlot = slotIndexOf (upTrigger);
            upNotes = &slot.upTarget;
        }
        else
        {
            upSlot = -1;
            upNotes = nullptr;
        }

        if (downTrigger != soundingTrigger)
        {
            downSlot = slotIndexOf (downTrigger);
            downNotes = &slot.downTarget;
        }
        else
        {
            downSlot = -1;
            downNotes = nullptr;
        }
    }
    else
    {
        // currentSlot keeps its value: the last chord's name and colour stay on display.
        currentNotes = upNotes = downNotes = nullptr;
        upSlot = downSlot = -1;
    }

    // Names are set after the slots, and any -1 slot yields an empty name.
    currentName = nameOfSlot (currentSlot);
    upName = nameOfSlot (upSlot);
    downName = nameOfSlot (downSlot);
}

void ChordDisplayModel::refreshVeltro()
{
    const auto& performance = parameters->performance;
    upTrigger = performance.upTrigger.load();
    soundingTrigger = performance.soundingTrigger.load();
    homeTrigger = performance.homeTrigger.load();
    bendEnded = performance.bendEnded.load();

    soundingSlot = mappedSlotOf (soundingTrigger);
    upSlot = downSlot = -1;
    upNotes = nullptr;
    currentNotes = nullptr;

    if (soundingSlot >= 0)
    {
        currentNotes = &table->slotNotes[(size_t) soundingSlot];

        // Only one bend target exists, so upSlot and downSlot both take it.
        if (const auto target = mappedSlotOf (upTrigger); target >= 0)
        {
            upSlot = downSlot = target;
            upNotes = &table->slotNotes[(size_t) target];
        }
    }

    // The displayed chord follows the home trigger, not the sounding one.
    currentSlot = slotIndexOf (homeTrigger);
    currentName = nameOfSlot (currentSlot);

    // Both target labels show the one bend target; downNotes is FIXED's alone.
    upName = nameOfSlot (upSlot);
    downName = upName;
}

void ChordDisplayModel::refreshRealTime()
{
    const auto& performance = parameters->performance;
    const auto& lists = performance.rtLists;
    // Copies into the model's own lists, which currentNotes and upNotes then point at.
    lists.copySoundingChordInto (homeNotes);
    lists.copyCollectedChordInto (targetNotes);
    collectingHome = lists.collectingHome.load();
    bendEnded = performance.bendEnded.load();

    currentNotes = &homeNotes;

    // An ended home chord leaves its name on display.
    if (! homeNotes.empty())
    {
        nameWhenChanged (homeNotes, namedHomeNotes, homeName);
        currentName = homeName;
    }

    // A target is shown only once a home name exists. An empty home with no earlier name shows no
    // target.
    if (! targetNotes.empty() && currentName.isNotEmpty())
    {
        nameWhenChanged (targetNotes, namedTargetNotes, targetName);
        upNotes = &targetNotes;
        upName = targetName;
        downName = targetName;
    }
    else
    {
        upNotes = nullptr;
        upName = {};
        downName = {};
    }
}

void ChordDisplayModel::nameWhenChanged (const ChordNoteList& notes, ChordNoteList& namedNotes, juce::String& name)
{
    // Naming is redone only when the note numbers differ from the last named set, or when no name
    // exists yet.
    if (name.isNotEmpty() && sameNoteNumbers (notes, namedNotes))
        return;

    name = dictionary.nameChord (notes);
    namedNotes.assign (notes.begin(), notes.end());
}
