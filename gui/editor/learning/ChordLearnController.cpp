#include "gui/editor/learning/ChordLearnController.h"

#include "foundation/events/SharedTimer.h"

#include <algorithm>

namespace
{
bool isMidiNote (int n) noexcept { return n >= 0 && n < 128; }
}

ChordLearnController::ChordLearnController (LearnState& learnState, ChordTable& chordTable, ChordNamer* chordNamer,
                                            SavedStateCache* cache)
    : learn (&learnState)
    , table (&chordTable)
    , namer (chordNamer)
    , savedState (cache)
    , seenEvents (learnState.learnEventCount.load())
    , seenFinished (learnState.getFinishedChordCount())
    , seenTarget (learnState.learnTarget.load())
{
    Zel::Events::SharedTimer::addCallback (tick, [this] { commitLearned(); });

    beforeEdit.callback = [this] { stopLearning(); };
    table->beforeEdit.add (beforeEdit);

    // An announced edit has the namer name every chord, learned ones included.
    edited.callback = [this] { unnamedSlot = -1; };
    replaced.callback = [this] { unnamedSlot = -1; };
    table->chordsEdited.add (edited);
    table->chordsReplaced.add (replaced);
}

ChordLearnController::~ChordLearnController()
{
    auto wrote = takeFinishedChords();

    if (learn->isChordLearn())
        wrote = takeLiveCapture() || wrote;

    if (wrote || unnamedSlot >= 0)
        rename();
}

void ChordLearnController::commitLearned()
{
    const auto events = learn->learnEventCount.load();
    const auto target = learn->learnTarget.load();
    const auto captured = events != seenEvents;

    if (! captured && target == seenTarget && learn->getFinishedChordCount() == seenFinished)
        return;

    seenEvents = events;
    seenTarget = target;

    // Chords finished since the last run come first: each belongs to the slot
    // it was learned for, whatever the learn does now.
    auto stageOver = takeFinishedChords();
    auto wrote = stageOver;

    if (learn->isChordLearn())
    {
        wrote = takeLiveCapture() || wrote;
    }
    else if (captured && learn->isTriggerLearn())
    {
        wrote = swapTriggerNote() || wrote;
        stageOver = true;
        seenTarget = learn->learnTarget.load();
    }

    if (wrote && savedState != nullptr)
        savedState->markChanged();

    // A live capture is named once its slot's learn is over.
    if (unnamedSlot >= 0 && ! learn->isLearningChord (unnamedSlot))
        stageOver = true;

    if (stageOver && (wrote || unnamedSlot >= 0))
        rename();
}

void ChordLearnController::stopLearning()
{
    if (takeFinishedChords() && savedState != nullptr)
        savedState->markChanged();

    if (learn->isLearning())
    {
        learn->stopLearn();
        learn->skipRename = true;
    }
}

bool ChordLearnController::takeFinishedChords()
{
    auto wrote = false;

    for (auto& chord : learn->copyFinishedChordsSince (seenFinished))
    {
        seenFinished = juce::jmax (seenFinished, chord.sequence);

        if (chord.notes.empty() || chord.slot < 0 || chord.slot >= table->getNumSlots())
            continue;

        std::sort (chord.notes.begin(), chord.notes.end());
        table->slotAt (chord.slot).setNotes (chord.notes);
        wrote = true;
    }

    return wrote;
}

bool ChordLearnController::takeLiveCapture()
{
    const auto finishedBefore = learn->getFinishedChordCount();
    const auto target = learn->getLearnTarget();
    auto notes = learn->copyLearnedNotes();

    // A chord finished meanwhile: these notes may already belong to the next
    // slot. The next run takes the finished chord and sees where learning is.
    if (learn->getFinishedChordCount() != finishedBefore || learn->getLearnTarget() != target)
        return false;

    if (notes.empty() || target < 0 || target >= table->getNumSlots())
        return false;

    std::sort (notes.begin(), notes.end());
    auto& slot = table->slotAt (target);

    const auto same = std::equal (notes.begin(), notes.end(), slot.notes.begin(), slot.notes.end(),
                                  [] (int n, const ChordNote& note) { return note.noteNumber == n && note.offset == 0; });

    if (same)
        return false;

    slot.setNotes (notes);
    unnamedSlot = target;
    return true;
}

bool ChordLearnController::swapTriggerNote()
{
    const auto note = learn->lastTriggerNote.load();
    const auto slotIndex = learn->getTriggerLearnSlot();
    learn->stopLearn();

    if (! isMidiNote (note) || slotIndex < 0 || slotIndex >= table->getNumSlots())
        return false;

    auto& slot = table->slotAt (slotIndex);

    if (slot.triggerNote == note)
        return false;

    // The slot that had the note gets this slot's old one: the two swap.
    if (auto* other = table->findSlot (note))
        other->setTriggerNote (slot.triggerNote);

    slot.setTriggerNote (note);
    table->rebuildSortedTriggers();
    return true;
}

void ChordLearnController::rename()
{
    unnamedSlot = -1;

    if (namer == nullptr)
        return;

    namer->update (false);

    // The "LEARN" button's rename for the same change of target would repeat this one.
    learn->skipRename = true;
}
