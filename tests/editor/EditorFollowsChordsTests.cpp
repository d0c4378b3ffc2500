/*
 * Checks that the open editor's slot names and lit keyboard keys follow the chord table after
 * transposition, chord learn, clearing and preset loading. A fixture opens the whole editor on a
 * processor, stores chords in slots 0 and 1, and finds the slot row and keyboard by their child
 * names. Each change goes through the same path a user or the audio thread would use, then tick
 * runs the toolkit's timers so the views catch up before they are read. Held notes reach learn
 * through a MIDI input router built on the processor's learn state.
 */
#include "EditorTestKit.h"
#include "EditorTestHelpers.h"
#include "common/ChordNotes.h"
#include "engine/playing/MidiInputRouter.h"
#include "gui/editor/keyboard/KeyboardPort.h"
#include "gui/editor/slots/ChordHoldersWindow.h"
#include "gui/editor/transpose/GlobalTranspose.h"
#include "editor/keyboard/KeyboardTestHelpers.h"

#include <gtest/gtest.h>

// What the open editor shows of the chords stays true after every kind of change:
// the names under the slots and the keys lit on the keyboard.

using EditorTest::OpenEditor;
using ToolkitTest::tick;

namespace
{
struct ShownChords : public ::testing::Test
{
    // The chords are stored and the timers run once, so the views already show them when a test
    // starts.
    ShownChords()
    {
        store (0, { 60, 64, 67 });
        store (1, { 62, 65, 69 });
        tick();
    }

    void store (int slot, std::vector<int> notes) { storeChord (table, slot, notes); }

    ChordHolderComp& holder (int slot)
    {
        // A reference dynamic_cast throws std::bad_cast if the named child is not a slot row, so a
        // renamed child fails loudly.
        return dynamic_cast<ChordHoldersWindow&> (open.child ("ChordHoldersWindow")).getHolder (slot);
    }

    VC::Keyboard& keyboard() { return dynamic_cast<KeyboardPort&> (open.child ("KeyboardPort")).getKeyboard(); }

    std::vector<int> litKeys() { return selectedKeys (keyboard()); }

    /** The name the table holds for a slot, as the face shows it (without markers). */
    juce::String tableName (int slot) { return table.slotAt (slot).chordName.removeCharacters ("^>"); }

    /** Held keys reach the learn capture as the audio thread passes them on. */
    void play (std::initializer_list<int> notes, bool on)
    {
        // Each note gets its own sample position, 0, 1, 2 and so on, so the router sees them in
        // list order; all are on channel 1 with velocity 100 when pressed.
        juce::MidiBuffer midi;
        int position = 0;

        for (auto n : notes)
            midi.addEvent (on ? juce::MidiMessage::noteOn (1, n, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, n), position++);

        router.process (midi);
    }

    // open must be declared first: the references below bind into its processor, and members are
    // built in declaration order.
    OpenEditor open;
    ChordTable& table = open.processor.state.chords.getLive();
    EditedSlot& edited = open.processor.state.currentEditorKeyboardIdx;
    LearnState& learn = open.processor.learn;
    MidiInputRouter router { &open.processor.learn };
};
} // namespace

TEST_F (ShownChords, TheNameUnderASlotFollowsEveryTransposition)
{
    struct Case
    {
        const char* path;
        const char* snapshot;
        std::function<void()> transpose;
    };

    // Each case moves slot 0 up one semitone by a different path: the slot's menu, the slot's
    // counter, or the global counter.
    const Case cases[] = {
        { "the slot's menu", "slots-transposed-by-menu", [&] {
             holder (0).rebuildMenu();

             // The item is found by its text and its action run directly, as picking it from the
             // popup would.
             for (juce::PopupMenu::MenuItemIterator it (holder (0).getMenu()); it.next();)
                 if (it.getItem().text == "Transpose +1")
                     it.getItem().action();
         } },
        { "the slot's counter", "slots-transposed-by-counter", [&] { holder (0).getTransposeComp().transposeChord (1); } },
        { "the global counter", "slots-transposed-by-global-counter", [&] {
             // The global counter lives on the settings page, so one click opens it and a second
             // closes it again before the checks.
             open.click (open.child ("settingsButton"));
             auto* counter = dynamic_cast<GlobalTranspose*> (EditorTest::findByName (*open.panel(), "GlobalTranspose"));
             ASSERT_NE (counter, nullptr);
             counter->transposeAll (1);
             open.click (open.child ("settingsButton"));
         } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        // Slot 0 is reset to 60, 64, 67 before each case, so every path starts from the same chord
        // and must end at 61, 65, 68.
        store (0, { 60, 64, 67 });
        tick();
        const auto before = holder (0).getDisplayedName();
        ASSERT_TRUE (before.isNotEmpty());

        c.transpose();
        tick();
        EXPECT_EQ (noteNumbersOf (table.slotAt (0).notes), (std::vector<int> { 61, 65, 68 }));
        // The table's name must change, and the view must show it with the '^' and '>' markers
        // removed.
        EXPECT_NE (tableName (0), before);
        EXPECT_EQ (holder (0).getDisplayedName(), tableName (0));

        // To look at: the name under the transposed slot, on the panel's row.
        auto& row = open.child ("ChordHoldersWindow");
        EditorTest::writeSnapshot (EditorTest::snapshot (row, juce::Colour (0xfffdfdfd), 2.0f), c.snapshot);
    }
}

TEST_F (ShownChords, TheNameUnderASlotAppearsWhenALearnEndsWithTheKeysStillHeld)
{
    struct Case
    {
        const char* ending;
        std::function<void()> end;
    };

    const Case cases[] = {
        { "Finish Chord Learn", [&] {
             holder (2).rebuildMenu();

             for (juce::PopupMenu::MenuItemIterator it (holder (2).getMenu()); it.next();)
                 if (it.getItem().text == "Finish Chord Learn")
                     it.getItem().action();
         } },
        { "LEARN pressed again", [&] { open.click (open.child ("ChordLearnButton")); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.ending);
        store (2, {});
        // Slot 2 is emptied and made the edited slot, so the learn fills it and its name starts
        // empty.
        edited.set (2);
        tick();

        // In this case LEARN starts a learn of all slots from the edited one and a second press
        // ends it; the other case starts a learn on slot 2 directly.
        if (juce::String (c.ending) == "LEARN pressed again")
            open.click (open.child ("ChordLearnButton")); // learn-all from the edited slot
        else
            learn.startChordLearn (2);

        tick();
        play ({ 57, 60, 64 }, true);
        tick();
        ASSERT_EQ (noteNumbersOf (table.slotAt (2).notes), (std::vector<int> { 57, 60, 64 }));

        c.end();
        tick();
        ASSERT_FALSE (learn.isLearning());
        ASSERT_TRUE (tableName (2).isNotEmpty());
        // The learn ends while the keys are still down, so the name must already be shown without
        // waiting for their release.
        EXPECT_EQ (holder (2).getDisplayedName(), tableName (2));
        // The keys are released so the next case starts with nothing held.
        play ({ 57, 60, 64 }, false);
    }
}

TEST_F (ShownChords, TheKeyboardLightsOnlyTheEditedSlotsNotes)
{
    edited.set (0);
    tick();
    EXPECT_EQ (litKeys(), (std::vector<int> { 60, 64, 67 }));

    // Another slot chosen for editing.
    open.click (holder (1).getHitBox());
    tick();
    ASSERT_EQ (edited.get(), 1);
    EXPECT_EQ (litKeys(), (std::vector<int> { 62, 65, 69 }));

    // CLEAR empties the edited chord: no key stays lit.
    open.click (open.child ("ChordClearButton"));
    tick();
    ASSERT_TRUE (table.slotAt (1).notes.empty());
    EXPECT_EQ (litKeys(), std::vector<int>());

    // A learn on another slot makes it the edited one and lights what it took.
    edited.set (0);
    tick();
    ASSERT_EQ (litKeys(), (std::vector<int> { 60, 64, 67 }));
    learn.startChordLearn (3);
    tick();
    EXPECT_EQ (edited.get(), 3);
    // The learn on slot 3 moves editing there, and no key is lit until notes arrive.
    EXPECT_EQ (litKeys(), std::vector<int>());
    play ({ 50, 53, 57 }, true);
    tick();
    EXPECT_EQ (litKeys(), (std::vector<int> { 50, 53, 57 }));
    play ({ 50, 53, 57 }, false);
    tick();
    // Releasing the keys ends the learn; the keys it took stay lit.
    EXPECT_FALSE (learn.isLearning());
    EXPECT_EQ (litKeys(), (std::vector<int> { 50, 53, 57 }));

    // A chord preset whose edited slot holds another chord.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("lit-keys", ".VCCPreset", false);
    {
        ChordTable other;
        other.slotAt (3).setNotes ({ 48, 55 });
        VC::ChordPreset writer (other);
        ASSERT_TRUE (writer.saveToFile (file.getFullPathName()));
    }
    ASSERT_TRUE (open.processor.state.chordPreset.loadFromFile (file.getFullPathName()));
    // The file is removed once it has been loaded, before the check, so no test file is left
    // behind even if the check fails.
    file.deleteFile();
    tick();
    EXPECT_EQ (litKeys(), (std::vector<int> { 48, 55 }));
}
