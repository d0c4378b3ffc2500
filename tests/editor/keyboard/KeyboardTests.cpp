/*
 * Tests the editor's piano keyboard and the scrolling port around it, built on a real processor's
 * live chord table, edited-slot index and display model. The fixture sizes the keyboard to its 997
 * by 71 design size, so the expected key positions are in design units. Its click helper sends a
 * press and then a release, and then calls showEditedChord as the main panel would. The tests
 * cover key layout and labels, and note names that agree across keys, slots and MIDI. They also
 * cover editing the edited slot by clicks, REAL TIME mode, key colours by slot, and how the port
 * scales, scrolls and draws its scrollbar.
 */
#include "editor/EditorTestHelpers.h"
#include "common/ChordNotes.h"
#include "engine/VeltroChordsProcessor.h"
#include "gui/editor/ChordColours.h"
#include "foundation/midi/NoteNames.h"
#include "gui/editor/keyboard/KeyboardPort.h"
#include "gui/editor/slots/NoteName.h"
#include "editor/keyboard/KeyboardTestHelpers.h"
#include "toolkit/WidgetTestHelpers.h"

#include <gtest/gtest.h>

using EditorTest::mouseAt;

namespace
{
struct KeyboardTest : public ::testing::Test
{
    // At this size each of the 50 white keys from note 24 to 108 is 997 / 50 = 19.94 units wide,
    // which gives the x positions in the layout test.
    KeyboardTest() { keyboard.setSize (997, 71); }

    std::vector<int> notesOf (int slot) const
    {
        return noteNumbersOf (table.slotAt (slot).notes);
    }

    std::vector<int> selectedKeys() const { return ::selectedKeys (keyboard); }

    /** A click on a key as the mouse gives it: the press flips, the release edits. */
    void click (int note)
    {
        // Both events go to the same point 2 units inside the key, so the release lands on the key
        // that was pressed.
        auto& key = *keyboard.getKey (note);
        key.mouseDown (mouseAt (key, { 2.0f, 2.0f }));
        key.mouseUp (mouseAt (key, { 2.0f, 2.0f }));
        // Without this refresh the lit keys would not reflect the edit that the release made to
        // the table.
        keyboard.showEditedChord(); // the main panel's refresh after the edit
    }

    void setMode (int mode)
    {
        // Changing the parameter alone does not update the model, so it is refreshed here before
        // the keyboard reads it.
        processor.state.params.mode->setMode (mode);
        model.refresh();
    }

    VeltroChordsProcessor processor;
    ChordTable& table = processor.state.chords.getLive();
    EditedSlot& edited = processor.state.currentEditorKeyboardIdx;
    ChordDisplayModel model { &processor.state.params, &table, nullptr };
    VC::Keyboard keyboard { &edited, table, model };
};
} // namespace

// White keys step by 19.94 units, so note 36 sits at 7 × 19.94 = 139.58. Black keys sit half a
// step after the white key below them, so note 61 is at 418.74 + 9.97.
TEST_F (KeyboardTest, KeysSitInTwoRowsWithBlackKeysMidwayAndOnlyCsCarryALabel)
{
    struct Case
    {
        int note;
        float x; // design units of a 997-unit keyboard
        bool white;
        const char* label;
    };

    const Case cases[] = {
        { 24, 0.0f, true, "C0" },
        { 25, 9.97f, false, "" },
        { 26, 19.94f, true, "" },
        { 28, 39.88f, true, "" },
        { 29, 59.82f, true, "" },
        { 35, 119.64f, true, "" },
        { 36, 139.58f, true, "C1" },
        { 60, 418.74f, true, "C3" },
        { 61, 428.71f, false, "" },
        { 108, 977.06f, true, "C7" },
    };

    // 0, 1, 10 and 11 test both ends of an octave: C and B are white, C sharp and A sharp are
    // black.
    EXPECT_TRUE (isWhiteKey (0));
    EXPECT_FALSE (isWhiteKey (1));
    EXPECT_TRUE (isWhiteKey (11));
    EXPECT_FALSE (isWhiteKey (10));

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        auto& key = *keyboard.getKey (c.note);
        // The key's transform is applied so the check sees where the key is drawn, not only its
        // raw bounds.
        const auto bounds = key.getBounds().toFloat().transformedBy (key.getTransform());
        EXPECT_NEAR (bounds.getX(), c.x, 1.0f);
        EXPECT_NEAR (bounds.getWidth(), 17.08f, 1.0f);
        // The two rows are black keys at y 0 with height 23, and white keys at y 25 with height
        // 28.
        EXPECT_NEAR (bounds.getY(), c.white ? 25.0f : 0.0f, 1.0f);
        EXPECT_NEAR (bounds.getHeight(), c.white ? 28.0f : 23.0f, 1.0f);
        EXPECT_EQ (keyboard.getKey (c.note)->getLabel(), c.label);
    }

    // Only the Cs from 24 to 108 carry a label: 24, 36, 48, 60, 72, 84, 96 and 108, which gives 8.
    int labelled = 0;

    for (int n = VC::Keyboard::lowestNote; n <= VC::Keyboard::highestNote; ++n)
        labelled += keyboard.getKey (n)->getLabel().isNotEmpty() ? 1 : 0;

    EXPECT_EQ (labelled, 8);
    // Notes outside the range 24 to 108 have no key, so getKey returns null for them.
    EXPECT_EQ (keyboard.getKey (23), nullptr);
    EXPECT_EQ (keyboard.getKey (109), nullptr);
}

TEST_F (KeyboardTest, AKeyAndASlotOnTheSameNoteShowOneName)
{
    // Middle C in octave 3 on the keys, on the slots and in the MIDI monitor alike.
    struct Case
    {
        int note;
        const char* name;
    };

    const Case cases[] = { { 24, "C0" }, { 36, "C1" }, { 60, "C3" }, { 108, "C7" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        int trigger = c.note;
        // NoteName reads the note through the pointer, so trigger must outlive slotLabel; both
        // live for one loop pass.
        NoteName slotLabel (&trigger);
        EXPECT_EQ (keyboard.getKey (c.note)->getLabel(), c.name);
        EXPECT_EQ (slotLabel.getText(), c.name);
        EXPECT_EQ (Zel::Midi::noteNameWithOctave (c.note), c.name);
    }
}

TEST_F (KeyboardTest, ClicksAddAndRemoveNotesOfTheEditedChord)
{
    // The tick lets the keyboard pick up the newly edited slot before the clicks.
    edited.set (2);
    EditorTest::tick();

    click (60);
    click (64);
    EXPECT_EQ (notesOf (2), (std::vector<int> { 60, 64 }));
    EXPECT_EQ (selectedKeys(), (std::vector<int> { 60, 64 }));

    // A note already there goes, with every entry of its number; again, it comes back.
    table.slotAt (2).notes.push_back ({ 64, 1, 0 });
    click (64);
    EXPECT_EQ (notesOf (2), (std::vector<int> { 60 }));
    click (64);
    EXPECT_EQ (notesOf (2), (std::vector<int> { 60, 64 }));

    // With 15 notes, a 16th takes the place of the lowest.
    for (int n = 70; n < 83; ++n)
        click (n);

    // Notes 60 and 64 plus the 13 notes from 70 to 82 make 15.
    ASSERT_EQ (notesOf (2).size(), 15u);
    click (40);
    const auto full = notesOf (2);
    EXPECT_EQ (full.size(), 15u);
    EXPECT_EQ (full.front(), 40);
    // 40 is lower than every note present, so it ends up first, and 60, the lowest note before the
    // click, is dropped.
    EXPECT_EQ (std::count (full.begin(), full.end(), 60), 0) << "the lowest note made room";

    // Removing the last note resets the name and the transposition.
    edited.set (3);
    EditorTest::tick();
    click (50);
    // The test relies on the transposition having moved 50 up to 52. That is why the click on 52
    // then removes the only note.
    table.slotAt (3).transpose (2);
    EXPECT_EQ (table.slotAt (3).transposeCount, 2);
    click (52);
    EXPECT_TRUE (notesOf (3).empty());
    EXPECT_EQ (table.slotAt (3).transposeCount, 0);
    EXPECT_TRUE (table.slotAt (3).chordName.isEmpty());
}

TEST_F (KeyboardTest, InRealTimeModeAClickedKeyStaysUnselectedAndTheChordUnchanged)
{
    table.slotAt (0).setNotes ({ 60 });
    keyboard.showEditedChord();
    // The messages below identify mode 3 as REAL TIME. Mode 2 at the end shows the edited chord
    // again.
    setMode (3);
    // The selection is cleared first so the press below is the only thing that can light key 62.
    keyboard.clearSelection();

    auto& key = *keyboard.getKey (62);
    key.mouseDown (mouseAt (key, { 2.0f, 2.0f }));
    EXPECT_TRUE (key.isSelected()); // the press answers at once
    key.mouseUp (mouseAt (key, { 2.0f, 2.0f }));

    EXPECT_FALSE (key.isSelected());
    EXPECT_EQ (notesOf (0), (std::vector<int> { 60 }));

    keyboard.showEditedChord();
    EXPECT_TRUE (selectedKeys().empty()) << "the edited chord is not shown in REAL TIME mode";

    setMode (2);
    keyboard.showEditedChord();
    EXPECT_EQ (selectedKeys(), (std::vector<int> { 60 }));
}

TEST_F (KeyboardTest, KeysTakeTheEditedSlotsColour)
{
    table.slotAt (4).setNotes ({ 60 });
    edited.set (4);
    EditorTest::tick();
    ASSERT_EQ (selectedKeys(), (std::vector<int> { 60 }));

    auto& selected = *keyboard.getKey (60);
    auto& hovered = *keyboard.getKey (62);
    auto& idle = *keyboard.getKey (64);
    // Key 62 stays hovered for both slots and only leaves at the end.
    hovered.mouseEnter (mouseAt (hovered, {}));

    struct Case
    {
        GreyKey* key;
        juce::Colour colour;
    };

    for (int slot : { 4, 1 })
    {
        // On the first pass slot 4 is already edited, so only slot 1 needs notes and a tick.
        if (slot != edited.get())
        {
            table.slotAt (slot).setNotes ({ 60 });
            edited.set (slot);
            EditorTest::tick(); // the keys follow the edited slot
        }

        // The hovered shade is the background grey overlaid with the slot colour at 35% alpha, so
        // it changes with the slot. The idle grey does not.
        const Case cases[] = {
            { &selected, getChordColour (slot) },
            { &hovered, juce::Colour (0xfff0f0f0).overlaidWith (getChordColour (slot).withAlpha (0.35f)) },
            { &idle, juce::Colour (0xffdbdbdb) },
        };

        for (auto& c : cases)
        {
            auto image = WidgetTest::renderWith (c.key->getWidth(), c.key->getHeight(), [&] (juce::Graphics& g) {
                g.fillAll (juce::Colour (0xfff0f0f0));
                c.key->paintEntireComponent (g, false);
            });

            // The sample is taken at half width and one fifth height, a point inside the key body.
            EXPECT_TRUE (WidgetTest::pixelNear (image, c.key->getWidth() / 2, c.key->getHeight() / 5, c.colour))
                << "slot " << slot << " key " << c.key->getNote() << ": "
                << image.getPixelAt (c.key->getWidth() / 2, c.key->getHeight() / 5).toDisplayString (true);
        }
    }

    hovered.mouseExit (mouseAt (hovered, {}));
    EXPECT_FALSE (hovered.isHovered());
}

//==============================================================================
TEST (KeyboardPort, KeepsTheScrollProportionAcrossResizesIncludingTinyOnes)
{
    VeltroChordsProcessor processor;
    auto& table = processor.state.chords.getLive();
    ChordDisplayModel model { &processor.state.params, &table, nullptr };
    KeyboardPort port (&processor.state.currentEditorKeyboardIdx, table, model);

    EXPECT_EQ (port.getName(), "KeyboardPort");
    EXPECT_EQ (port.getViewport().getName(), "Viewport");
    EXPECT_FALSE (port.getWantsKeyboardFocus());

    struct Case
    {
        int width, height;
        int viewX;
    };

    // At width 698 the keyboard is 997 wide and the view starts at 138. Each size here scales
    // that: 349 gives 69, and 559 gives 138 × 559 / 698 ≈ 110.5, rounded to 111. Sizes marked -1
    // are not checked, yet the 349 that follows still gives 69, so tiny sizes do not lose the
    // proportion.
    const Case cases[] = {
        { 698, 76, 138 }, // the design start
        { 1396, 152, 276 },
        { 0, 0, -1 }, // hidden: nothing kept or lost
        { 0, 152, -1 },
        { 349, 38, 69 },
        { 1, 1, -1 }, // a host's passing layout while it embeds the editor
        { 12, 2, -1 },
        { 349, 38, 69 },
        { 559, 61, 111 }, // rounded here, yet back at the start below: no creep
        { 698, 76, 138 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        port.setSize (c.width, c.height);

        if (c.viewX < 0)
            continue;

        EXPECT_EQ (port.getViewport().getViewPositionX(), c.viewX);
        // The keyboard is always 10/7 of the port's width and 71/76 of its height, for example 698
        // → 997 and 76 → 71.
        EXPECT_EQ (port.getKeyboard().getWidth(), juce::roundToInt (c.width * 10.0f / 7.0f));
        EXPECT_EQ (port.getKeyboard().getHeight(), juce::roundToInt (c.height * 71.0f / 76.0f));
        // Integer division: a height of 76 gives a thickness of 5, and 38 gives 2.
        EXPECT_EQ (port.getViewport().getScrollBarThickness(), c.height * 5 / 76);
    }

    // A scroll by the user is kept in proportion too.
    port.getViewport().setViewPosition (200, 0);
    // The new width is 1.5 times 698, so the view at 200 moves to 300.
    port.setSize (1047, 114);
    EXPECT_EQ (port.getViewport().getViewPositionX(), 300);
}

TEST (KeyboardPort, TheScrollThumbStaysOnItsTrack)
{
    portLookAndFeel lookAndFeel;
    // A horizontal bar: the constructor's argument is whether the bar is vertical.
    juce::ScrollBar bar (false);
    const int width = 698, height = 8;
    const int thumbSize = 489;

    // 209 plus the thumb size of 489 is 698, so the last start puts the thumb's end on the track's
    // end.
    for (int start : { 0, 100, 209 })
    {
        auto image = WidgetTest::renderWith (width + 20, height, [&] (juce::Graphics& g) {
            lookAndFeel.drawScrollbar (g, bar, 0, 0, width, height, false, start, thumbSize, false, false);
        });

        const auto ink = WidgetTest::countInk (image, { 0, 0, width + 20, height });
        EXPECT_GT (ink, 0);
        // The 20 extra columns past the track must stay blank at every start, so the thumb never
        // draws past its track.
        EXPECT_EQ (WidgetTest::countInk (image, { width, 0, 20, height }), 0) << start;
        // The sampled x follows the start and is clamped 20 pixels inside the track's end.
        EXPECT_TRUE (WidgetTest::pixelNear (image, juce::jmin (width - 20, (int) (2.25f * (float) start) + 120), height / 2,
                                            juce::Colour (0xffdbdbdb)))
            << start;
    }
}
