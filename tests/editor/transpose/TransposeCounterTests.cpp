/*
 * Tests the global and per-slot transpose counters against a bare ChordTable: each press moves
 * every non-empty chord by one semitone and steps its transposeCount, while empty slots keep their
 * notes and a zero count. The fixture owns the table, learn state, learn controller and edited
 * slot, and each test builds its counters over them. Every label check comes after
 * EditorTest::tick, whereas the note and count checks follow the press directly.
 */
#include "editor/EditorTestHelpers.h"
#include "gui/editor/learning/ChordLearnController.h"
#include "gui/editor/transpose/GlobalTransposeComp.h"
#include "gui/editor/transpose/TransposeComp.h"

#include <gtest/gtest.h>

using EditorTest::mouseAt;

namespace
{
// Flattens a slot's notes to their numbers, in stored order, so that whole chords compare against
// plain vectors.
std::vector<int> numbers (const ChordSlot& slot)
{
    std::vector<int> result;

    for (auto& n : slot.notes)
        result.push_back (n.noteNumber);

    return result;
}

struct TransposeTest : public ::testing::Test
{
    // Sends only a mouseDown, at (1, 1) inside the button, with no matching mouseUp.
    void press (juce::Component& button) { button.mouseDown (mouseAt (button, { 1.0f, 1.0f })); }

    ChordTable table;
    LearnState learn;
    // The controller is declared after learn and table, so both are constructed before it receives
    // them.
    ChordLearnController controller { learn, table };
    EditedSlot edited;
};
} // namespace

TEST_F (TransposeTest, GlobalCounterMovesEveryChordWithNotesReflectingAtZeroAndWrappingAt127)
{
    struct Case
    {
        int slot;
        std::vector<int> notes;
        std::vector<int> afterMinus; // one press of minus
        std::vector<int> afterPlusTwice;
    };

    // Traced: {0, 4, 7} minus one gives {1, 3, 6} because 0 reflects to 1, then plus twice gives
    // {3, 5, 8}. {120, 124, 127} goes to {119, 123, 126}, then the top note runs 127 and then 0.
    const Case cases[] = {
        { 0, { 0, 4, 7 }, { 1, 3, 6 }, { 3, 5, 8 } },
        { 1, { 120, 124, 127 }, { 119, 123, 126 }, { 121, 125, 0 } },
        { 2, {}, {}, {} }, // an empty slot keeps its notes and its count
    };

    // The empty case is skipped here, so slot 2 stays without notes.
    for (auto& c : cases)
        if (! c.notes.empty())
            table.slotAt (c.slot).setNotes (c.notes);

    GlobalTransposeComp row (table);
    auto& counter = row.getCounter();
    EXPECT_EQ (row.getCaption().getText(), "Global Transpose");
    EXPECT_EQ (counter.getLabel().getText(), "0");

    // Comparing against a snapshot shows that the press counted as an edit, whatever the count was
    // before.
    const auto changes = table.changeCount;
    press (counter.getMinusButton());
    EditorTest::tick();
    EXPECT_EQ (counter.getLabel().getText(), "-1");
    EXPECT_GT (table.changeCount, changes);

    for (auto& c : cases)
    {
        EXPECT_EQ (numbers (table.slotAt (c.slot)), c.afterMinus) << c.slot;
        // An empty slot's count stays at 0 even though the global label reads -1.
        EXPECT_EQ (table.slotAt (c.slot).transposeCount, c.notes.empty() ? 0 : -1) << c.slot;
    }

    press (counter.getPlusButton());
    press (counter.getPlusButton());
    EditorTest::tick();
    EXPECT_EQ (counter.getLabel().getText(), "1");

    for (auto& c : cases)
    {
        EXPECT_EQ (numbers (table.slotAt (c.slot)), c.afterPlusTwice) << c.slot;
        EXPECT_EQ (table.slotAt (c.slot).transposeCount, c.notes.empty() ? 0 : 1) << c.slot;
    }
}

// Builds the bare GlobalTranspose with no row, so only the table and the chordsEdited event are
// observed.
TEST_F (TransposeTest, GlobalCounterOnAnEmptyTableChangesOnlyTheCountAndAnnouncesTheEdit)
{
    int announced = 0;
    Zel::Events::ScopedCallback onEdit;
    onEdit.callback = [&] { ++announced; };
    table.chordsEdited.add (onEdit);

    GlobalTranspose counter (table);
    press (counter.getPlusButton());

    EXPECT_EQ (table.globalTransposeCount, 1);
    EXPECT_EQ (announced, 1);

    for (auto& slot : table.getSlots())
    {
        EXPECT_FALSE (slot.hasNotes());
        EXPECT_EQ (slot.transposeCount, 0);
    }
}

TEST_F (TransposeTest, ASlotCounterPressTransposesItsSlotMakesItEditedAndStopsLearning)
{
    table.slotAt (5).setNotes ({ 60, 64 });
    learn.startChordLearn (2);
    learn.setLearnAll();
    learn.skipRename = false;

    // The counter inside a holder-sized parent, clicked as the system would.
    juce::Component holder;
    // The counter is bound to the slot through a pointer to its slotIndex.
    TransposeComp counter (&table.slotAt (5).slotIndex, table, &edited);
    holder.addAndMakeVisible (counter);
    holder.setSize (93, 92);
    // The counter occupies x 71..91 and y 21..71 of the 93x92 holder; the next two checks confirm
    // that plus accepts clicks and sits above minus.
    counter.setBounds (71, 21, 20, 50);
    EXPECT_FALSE (ToolkitTest::ignoresClicks (counter.getPlusButton()));
    EXPECT_LT (counter.getPlusButton().getBoundsInParent().getCentreY(), counter.getMinusButton().getBoundsInParent().getCentreY());

    EditorTest::DesktopWindow window (holder);
    // Clicking through a desktop window lets hit-testing pick the button, unlike the direct
    // mouseDown in press.
    window.click (window.centreOf (counter.getPlusButton()));

    // 60 and 64 each go up one; the press also makes slot 5 the edited slot and clears every part
    // of the learn setup made above.
    EXPECT_EQ (numbers (table.slotAt (5)), (std::vector<int> { 61, 65 }));
    EXPECT_EQ (edited.get(), 5);
    EXPECT_FALSE (learn.isLearning());
    EXPECT_FALSE (learn.isLearnAll());
    EXPECT_EQ (learn.getLearnTarget(), -1);
    EXPECT_TRUE (learn.skipRename);

    EditorTest::tick();
    EXPECT_EQ (counter.getLabel().getText(), "1");

    window.click (window.centreOf (counter.getMinusButton()));
    window.click (window.centreOf (counter.getMinusButton()));
    EditorTest::tick();
    // Two minus presses from {61, 65} give {59, 63}, and the label goes from 1 to -1.
    EXPECT_EQ (numbers (table.slotAt (5)), (std::vector<int> { 59, 63 }));
    EXPECT_EQ (counter.getLabel().getText(), "-1");

    // An empty slot stays as it is, and the press still announces an edit.
    edited.set (0);
    TransposeComp emptyCounter (&table.slotAt (3).slotIndex, table, &edited);
    const auto changes = table.changeCount;
    // Calls transposeChord directly, bypassing the buttons.
    emptyCounter.transposeChord (1);
    EXPECT_FALSE (table.slotAt (3).hasNotes());
    EXPECT_EQ (table.slotAt (3).transposeCount, 0);
    EXPECT_GT (table.changeCount, changes);
}
