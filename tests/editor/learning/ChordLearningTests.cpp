/*
 * Tests chord learning and trigger learning on a real processor. MIDI is fed in blocks through the
 * input router, as the audio thread would feed it, with timer ticks in between, while the main
 * panel's learn button and learn controller run over the same learn state. A block records what
 * was played into the learn state. A tick lets the controls move it into slots, name finished
 * chords and advance the learn target. The tests check captured notes, naming, the order of learn
 * targets, what stops learning (a second press, closing the editor, Clear), that captures reach
 * the saved state, trigger-note swaps, and that learning never marks the chord preset modified.
 */
#include "common/MessagePump.h"
#include "editor/EditorTestHelpers.h"
#include "common/ChordNotes.h"
#include "engine/VeltroChordsProcessor.h"
#include "gui/editor/learning/ChordClearButton.h"
#include "gui/editor/learning/ChordLearnButton.h"
#include "gui/editor/learning/ChordLearnController.h"

#include <gtest/gtest.h>

using EditorTest::mouseAt;
using EditorTest::tick;

namespace
{
// Channel 1 and velocity 100 for note-on. The note-off uses velocity 0.
juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note, (juce::uint8) 0); }

/** The learn controls of a main panel over a real processor, fed with MIDI
    through the input router as the audio thread would, with timer ticks between.
*/
struct LearnRun : public ::testing::Test
{
    // Both build orders are tested so that naming does not depend on which control handles a
    // change first.
    enum class Order
    {
        controllerFirst, // as the main panel builds them
        buttonFirst
    };

    LearnRun() { build (Order::controllerFirst); }

    void build (Order order)
    {
        // The button is destroyed before the controller, the same order the closing-editor test
        // uses.
        button.reset();
        controller.reset();

        if (order == Order::buttonFirst)
            button = std::make_unique<ChordLearnButton> (&edited, &processor.namer, &learn);

        controller = std::make_unique<ChordLearnController> (learn, table, &processor.namer, &processor.savedState);

        if (order == Order::controllerFirst)
            button = std::make_unique<ChordLearnButton> (&edited, &processor.namer, &learn);

        button->setSize (66, 30);
    }

    /** One audio block holding these events in order. */
    void block (std::initializer_list<juce::MidiMessage> events)
    {
        // Each event gets its own sample position, so their order inside one block is kept.
        juce::MidiBuffer midi;
        int position = 0;

        for (auto& m : events)
            midi.addEvent (m, position++);

        router.process (midi);
    }

    std::vector<int> notesOf (int slot) const
    {
        return noteNumbersOf (table.slotAt (slot).notes);
    }

    // A slot counts as named only when all three hold: it has a chord name, its played voicing is
    // recorded, and the trigger map sends its trigger note back to it.
    bool isNamed (int slot) const
    {
        auto& s = table.slotAt (slot);
        return s.chordName.isNotEmpty() && ! s.playedVoicing.empty() && table.triggerToSlot[(size_t) s.triggerNote] == slot;
    }

    // Only a release is sent; the button acts on mouse-up.
    void pressLearn() { button->mouseUp (mouseAt (*button, { 5.0f, 5.0f })); }

    VeltroChordsProcessor processor;
    LearnState& learn = processor.learn;
    ChordTable& table = processor.state.chords.getLive();
    EditedSlot& edited = processor.state.currentEditorKeyboardIdx;
    MidiInputRouter router { &processor.learn };
    std::unique_ptr<ChordLearnController> controller;
    std::unique_ptr<ChordLearnButton> button;
};
} // namespace

TEST_F (LearnRun, LearnAllTakesEveryChordIntoItsOwnSlotEvenWhenReleasedBetweenTwoTicks)
{
    table.slotAt (4).setNotes ({ 50, 55 });
    // The notes are published and the preset is marked clean, so the final check can show that
    // learning itself never dirtied it.
    table.notifyChanged (true);
    processor.state.chordPreset.state.setDirty (false);

    edited.set (3);
    pressLearn();
    tick();
    EXPECT_EQ (learn.getLearnTarget(), 3);
    EXPECT_EQ (button->getBackground(), juce::Colour (0xffeb4145));

    // Slot 3: played and released inside one block, before any tick.
    block ({ on (67), on (60), on (64), off (60), off (64), off (67) });
    // The chord was played and released before any tick, yet it still lands whole in slot 3, and
    // the target moves to 4.
    tick();
    EXPECT_EQ (notesOf (3), (std::vector<int> { 60, 64, 67 }));
    EXPECT_TRUE (isNamed (3));
    EXPECT_EQ (learn.getLearnTarget(), 4);
    EXPECT_EQ (notesOf (4), (std::vector<int> { 50, 55 })) << "the next slot is never wiped";

    // Slot 4: held across ticks, shown at once, named when released.
    block ({ on (62) });
    // A held note is written to the slot at once, but the name only comes on release.
    tick();
    EXPECT_EQ (notesOf (4), (std::vector<int> { 62 }));
    EXPECT_TRUE (table.slotAt (4).chordName.isEmpty());
    block ({ on (69), on (65) });
    tick();
    EXPECT_EQ (notesOf (4), (std::vector<int> { 62, 65, 69 }));
    block ({ off (62), off (65), off (69) });
    tick();
    EXPECT_TRUE (isNamed (4));
    EXPECT_EQ (learn.getLearnTarget(), 5);

    // Slots 5 to 7 in one block each, two of them in the same block before one tick.
    block ({ on (48), on (52), off (48), off (52), on (57), on (60), on (53), off (57), off (60), off (53) });
    block ({ on (59), on (62), on (55), off (59), off (62), off (55) });
    tick();
    EXPECT_EQ (notesOf (5), (std::vector<int> { 48, 52 }));
    EXPECT_EQ (notesOf (6), (std::vector<int> { 53, 57, 60 }));
    EXPECT_EQ (notesOf (7), (std::vector<int> { 55, 59, 62 }));

    for (int slot : { 5, 6, 7 })
        EXPECT_TRUE (isNamed (slot)) << slot;

    // After slot 7 learning is over.
    EXPECT_FALSE (learn.isLearning());
    // When learning ends the button loses its red background and shows red text instead.
    EXPECT_EQ (button->getBackground(), juce::Colours::transparentBlack);
    EXPECT_EQ (button->getCaption().findColour (juce::Label::textColourId), juce::Colour (0xffeb4145));
    EXPECT_FALSE (processor.state.chordPreset.state.isDirty()) << "learning never marks the chord preset modified";
}

TEST_F (LearnRun, AChordIsNamedWhicheverControlSeesTheChangeFirst)
{
    for (auto order : { Order::controllerFirst, Order::buttonFirst })
    {
        build (order);
        // Learning starts directly on the learn state here, not through the button.
        learn.startChordLearn (2);
        tick();

        block ({ on (60), on (63), on (67), off (60), off (63), off (67) });
        tick();

        EXPECT_EQ (notesOf (2), (std::vector<int> { 60, 63, 67 }));
        EXPECT_TRUE (isNamed (2)) << (order == Order::buttonFirst ? "button first" : "controller first");
        EXPECT_FALSE (learn.isLearning());
        // The slot is emptied and published so the second build order starts from the same table.
        table.slotAt (2).clearNotes();
        table.notifyChanged (true);
    }
}

TEST_F (LearnRun, ClosingTheEditorNamesALiveCaptureAndForgetsNothing)
{
    learn.startChordLearn (6);
    tick();
    block ({ on (64), on (60) });
    tick();
    EXPECT_EQ (notesOf (6), (std::vector<int> { 60, 64 }));
    EXPECT_FALSE (isNamed (6));

    // A chord finished after the last tick, then the panel goes (button first).
    block ({ on (67), off (60), off (64), off (67) });
    button.reset();
    controller.reset();

    EXPECT_FALSE (learn.isLearning());
    EXPECT_EQ (notesOf (6), (std::vector<int> { 60, 64, 67 }));
    EXPECT_TRUE (isNamed (6));
    EXPECT_FALSE (processor.state.chordPreset.state.isDirty());
}

TEST_F (LearnRun, ALiveCaptureIsPartOfTheNextSavedStateCapture)
{
    // Saved as a host saves on Linux: from a thread of its own.
    auto& cache = processor.savedState;
    // The capture waits on the message thread, and runElsewhere keeps that thread running while
    // the capture happens on another one.
    cache.setLongestWaitMs (hangLimitMs); // the message thread runs meanwhile
    juce::MemoryBlock before, after;
    MessagePump::runElsewhere ([&] { cache.copyCurrent (before); });

    learn.startChordLearn (1);
    block ({ on (72), on (76) });
    tick();

    MessagePump::runElsewhere ([&] { cache.copyCurrent (after); });
    // Notes still held, never released, already change the captured state.
    ASSERT_NE (before, after);

    VeltroChordsProcessor restored;
    restored.setStateInformation (after.getData(), (int) after.getSize());
    // Restoring into a fresh processor proves the captured bytes hold slot 1's two notes.
    ASSERT_EQ (restored.state.chords.getLive().slotAt (1).notes.size(), 2u);
    EXPECT_EQ (restored.state.chords.getLive().slotAt (1).notes[1].noteNumber, 76);
}

TEST_F (LearnRun, TriggerLearnSwapsTriggerNotesAndTheRowReorders)
{
    struct Case
    {
        int slot;
        int played;
        int slotTriggerAfter;
        int otherSlot; // -1: no other slot had the note
        int otherTriggerAfter;
    };

    // In the first case slot 5 already had 45, so it takes 38, slot 1's previous trigger. In the
    // other two cases no slot is checked.
    const Case cases[] = {
        { 1, 45, 45, 5, 38 }, // slot 5 had 45: the two swap
        { 2, 60, 60, -1, 0 }, // a free note simply moves
        { 2, 60, 60, -1, 0 }, // the slot's own note changes nothing
    };

    for (auto& c : cases)
    {
        // The list count goes up on a swap, so the value before learning is kept for the
        // comparison.
        const auto listCount = table.triggerListCount;
        learn.startTriggerLearn (c.slot);
        tick();
        block ({ on (c.played), off (c.played) });
        tick();

        EXPECT_EQ (table.slotAt (c.slot).triggerNote, c.slotTriggerAfter);

        if (c.otherSlot >= 0)
        {
            EXPECT_EQ (table.slotAt (c.otherSlot).triggerNote, c.otherTriggerAfter);
            EXPECT_GT (table.triggerListCount, listCount);
        }

        EXPECT_FALSE (learn.isLearning());
        EXPECT_TRUE (std::is_sorted (table.sortedTriggers.begin(), table.sortedTriggers.end()));
    }

    EXPECT_EQ (table.sortedTriggers, (std::vector<int> { 36, 38, 41, 43, 45, 47, 48, 60 }));
}

TEST_F (LearnRun, LearnButtonStartsAtTheEditedSlotWrapsFromTheLastAndStopsWhenPressedAgain)
{
    // Pressing with the last slot edited wraps to slot 0 and moves the edited slot there as well.
    edited.set (7);
    pressLearn();
    EXPECT_EQ (edited.get(), 0);
    EXPECT_EQ (learn.getLearnTarget(), 0);
    EXPECT_TRUE (learn.isLearnAll());
    tick();
    EXPECT_EQ (button->getCaption().findColour (juce::Label::textColourId), juce::Colours::white);

    // 60 was released, so slot 0 is done and the target moves to 1. Note 62 is still held in slot
    // 1.
    block ({ on (60), off (60), on (62) });
    tick();
    EXPECT_EQ (learn.getLearnTarget(), 1);

    // A second press stops learning, and the held 62 is kept and named rather than thrown away.
    pressLearn();
    tick();
    EXPECT_FALSE (learn.isLearning());
    EXPECT_EQ (learn.getLearnTarget(), -1);
    EXPECT_EQ (notesOf (0), (std::vector<int> { 60 }));
    EXPECT_EQ (notesOf (1), (std::vector<int> { 62 })) << "notes already taken over stay";
    EXPECT_TRUE (isNamed (1));

    // With slot 3 edited it starts at 3.
    edited.set (3);
    pressLearn();
    EXPECT_EQ (learn.getLearnTarget(), 3);
    // Destroying the button alone is enough to end learning.
    button.reset();
    EXPECT_FALSE (learn.isLearning()) << "closing the editor ends learning";
}

TEST_F (LearnRun, ClearDuringLearningStopsItFirstAndTheChordsAreNamedOnce)
{
    int publishes = 0;
    auto publish = table.onChanged;
    // The existing callback is wrapped so that publishes can be counted while still being passed
    // on.
    table.setOnChanged ([&publishes, publish] {
        ++publishes;
        publish();
    });

    ChordClearButton clear (&edited, table);
    clear.setSize (66, 30);
    table.slotAt (0).setNotes ({ 40, 44 });
    table.slotAt (5).setNotes ({ 41, 45 });
    table.notifyChanged (true);

    edited.set (2);
    pressLearn();
    tick();
    block ({ on (60), on (64) });
    tick();
    EXPECT_EQ (notesOf (2), (std::vector<int> { 60, 64 }));

    // A right click never clears.
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    // A right click opens a one-item menu instead of clearing, and learning goes on.
    clear.mouseDown (mouseAt (clear, { 5.0f, 5.0f }, right));
    clear.mouseUp (mouseAt (clear, { 5.0f, 5.0f }, right));
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (learn.isLearning());
    EXPECT_EQ (clear.getMenu().getNumItems(), 1);

    // The counter is reset so it counts only the publishes caused by the clear.
    publishes = 0;
    clear.mouseDown (mouseAt (clear, { 5.0f, 5.0f }));
    EXPECT_EQ (clear.getCaption().findColour (juce::Label::textColourId), juce::Colour (0xffeb4145));
    // The release is far outside the button, yet the clear still happens.
    clear.mouseUp (mouseAt (clear, { 500.0f, 5.0f })); // released outside: still clears
    tick (2);

    EXPECT_FALSE (learn.isLearning());
    EXPECT_TRUE (notesOf (2).empty());
    EXPECT_EQ (notesOf (0), (std::vector<int> { 40, 44 }));
    // Stopping learning and clearing together publish exactly once.
    EXPECT_EQ (publishes, 1);
    EXPECT_EQ (clear.getCaption().findColour (juce::Label::textColourId), juce::Colour (0xff6f6f6f));

    // "Clear All" empties every slot, keeps the trigger notes and selects slot 0.
    edited.set (4);
    // Clear All empties every slot, including slots 0 and 5 set above, puts the trigger notes at
    // their defaults and edits slot 0.
    clear.clearAll();
    EXPECT_EQ (edited.get(), 0);

    for (int i = 0; i < table.getNumSlots(); ++i)
    {
        EXPECT_FALSE (table.slotAt (i).hasNotes());
        EXPECT_EQ (table.slotAt (i).triggerNote, ChordTable::defaultTriggers[(size_t) i]);
    }
}
