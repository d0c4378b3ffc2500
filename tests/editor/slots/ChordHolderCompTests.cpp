/*
 * Tests a chord slot's holder component through the shared SlotsFixture. It covers the static
 * velocity and brightness mapping, what a left click does in each mode, how the faces follow the
 * sounding chord and its bend targets, the right-click slot menu, and the learn blink. The
 * fixture's press, release and click drive the holder's mouse handling, and ParameterRecorder
 * checks the trigger and velocity parameters for balanced gesture begin and end events.
 * Performance and learn state is set directly and pushed through model.refresh and
 * EditorTest::tick before the holders are read.
 */
#include "editor/DisplayTestKit.h"
#include "editor/slots/SlotsFixture.h"
#include "gui/editor/ChordColours.h"
#include "toolkit/WidgetTestHelpers.h"

using EditorTest::ParameterRecorder;
using Kind = EditorTest::ParameterRecorder::Kind;
using Highlight = ChordFaceState::Highlight;

namespace
{
/** The item of a menu with this text, null when there is none. */
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    // Walks the menu's items in order and returns the first whose text matches, so a duplicate
    // label further down is never found.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();

    return nullptr;
}

// Flattens a menu to its labels, with each separator written as "-" so a whole layout compares as
// one StringArray.
juce::StringArray itemTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().isSeparator ? "-" : it.getItem().text);

    return texts;
}

void choose (ChordHolderComp& holder, const juce::String& text)
{
    // The menu is rebuilt before the search so item texts and enabled flags reflect the learn,
    // clipboard and slot state at this moment.
    holder.rebuildMenu();
    auto* item = findItem (holder.getMenu(), text);
    // ASSERT stops the test here instead of calling an action through a null item or triggering a
    // disabled one.
    ASSERT_NE (item, nullptr) << text;
    ASSERT_TRUE (item->isEnabled) << text;
    item->action();
}
} // namespace

TEST (ChordHolderComp, ClickVelocityGrowsTowardsTheFacesCentre)
{
    struct Case
    {
        juce::Point<float> at;
        int velocity;
    };

    // These expectations fit integer steps of about (25 - d) * 107 / 25 + 21 for a face 50 wide,
    // where d is the distance from the rounded point to the centre. At (25, 45), d = 20, so 5 *
    // 107 / 25 = 21 and 21 + 21 = 42; points at or beyond the rim give the floor of 21.
    const Case cases[] = {
        { { 25.0f, 25.0f }, 128 }, // the centre
        { { 25.4f, 24.6f }, 128 }, // rounds to the centre
        { { 0.0f, 25.0f }, 21 },   // on the rim
        { { 0.0f, 0.0f }, 21 },    // a corner, beyond the rim
        { { 37.5f, 25.0f }, 72 },  // halfway: (25 - 13) * 107 / 25 + 21
        { { 25.0f, 45.0f }, 42 },
    };

    for (auto& c : cases)
        EXPECT_EQ (ChordHolderComp::clickVelocity (c.at, 50), c.velocity) << c.at.toString();

    // Both checks agree with brightness = sqrt((velocity - 1) / 127): 128 gives exactly 1, and the
    // floor of 21 gives sqrt(20 / 127).
    EXPECT_FLOAT_EQ (ChordHolderComp::pressBrightnessFor (128), 1.0f);
    EXPECT_FLOAT_EQ (ChordHolderComp::pressBrightnessFor (21), std::sqrt (20.0f / 127.0f));
    EXPECT_EQ (ChordHolderComp::clickVelocity ({ 0.0f, 0.0f }, 0), 21) << "a face of no width";
}

TEST_F (SlotsFixture, ALeftClickPlaysTheChordBetweenGesturesAndTheDragBends)
{
    ParameterRecorder velocity (*params.triggerVelocity.getParameter());
    ParameterRecorder onOff (trigger (2));
    setMode (2);

    press (2);
    // 128 is the value clickVelocity returns at a face's centre.
    EXPECT_EQ (params.triggerVelocity.getParameter()->get(), 128);
    EXPECT_TRUE (trigger (2).get());
    EXPECT_EQ (edited.get(), 2);
    EXPECT_TRUE (holder (2).getFaceState().isPressed);
    EXPECT_TRUE (holder (2).getFaceState().triggeredByClick);
    EXPECT_FALSE (holder (2).getShadow().isVisible());
    // Because the click, and no incoming note, sounds the chord, the same mouse gesture goes on to
    // drive the wheel.
    EXPECT_TRUE (wheel.isDragging()) << "no chord sounded: the drag that follows bends";

    // The pressed face glows white from its centre (the note name sits on the
    // centre itself) towards the slot's colour; unpressed it is plain.
    auto& face = holder (2).getHitBox();
    const auto pressedImage = EditorTest::snapshot (face, juce::Colours::white, 4.0f);
    Snapshot::saveImage (pressedImage, "chord-face-pressed");
    const auto w = pressedImage.getWidth(), h = pressedImage.getHeight();
    // A quarter of the height sits above the centre, so this probe avoids the note name drawn on
    // the centre itself.
    const auto nearCentre = pressedImage.getPixelAt (w / 2, h / 4);
    const auto corner = pressedImage.getPixelAt (w * 9 / 10, h * 9 / 10);
    EXPECT_GT (nearCentre.getBlue(), 200) << nearCentre.toDisplayString (true);
    // The corner must be at least 40 less blue than the probe near the centre, which shows the
    // white fades outward.
    EXPECT_LT (corner.getBlue(), nearCentre.getBlue() - 40) << corner.toDisplayString (true);

    release (2);
    const auto plain = EditorTest::snapshot (face, juce::Colours::white, 4.0f);
    // After release both probes are within 8 of the slot colour, so no part of the glow remains.
    EXPECT_TRUE (WidgetTest::pixelNear (plain, w / 2, h / 4, getChordColour (2), 8));
    EXPECT_TRUE (WidgetTest::pixelNear (plain, w * 9 / 10, h * 9 / 10, getChordColour (2), 8));
    EXPECT_FALSE (trigger (2).get());
    EXPECT_FALSE (holder (2).getFaceState().isPressed);
    EXPECT_FALSE (wheel.isDragging());
    EXPECT_TRUE (holder (2).getShadow().isVisible());

    // Each parameter gets exactly one begin and one end around its changes, and every event
    // arrives on the message thread.
    for (auto* recorder : { &velocity, &onOff })
    {
        const auto events = recorder->getEvents();
        ASSERT_FALSE (events.empty());
        EXPECT_EQ (events.front().kind, Kind::begin);
        EXPECT_EQ (events.back().kind, Kind::end);
        EXPECT_EQ (recorder->count (Kind::begin), 1);
        EXPECT_EQ (recorder->count (Kind::end), 1);

        for (auto& e : events)
            EXPECT_TRUE (e.onMessageThread);
    }

    // The velocity gesture ends before the trigger's.
    EXPECT_EQ (onOff.intValues(), (std::vector<int> { 1, 0 }));
}

TEST_F (SlotsFixture, ClicksInEachModeAndWhileAChordSounds)
{
    struct Case
    {
        const char* name;
        int mode;
        bool chordSounding;
        int slot;
        bool plays;
        bool pressed;
        bool wheelDrags;
        bool retargetsLearning;
    };

    const Case cases[] = {
        { "FIXED, silent", 1, false, 3, true, true, true, true },
        { "FIXED, sounding", 1, true, 3, false, false, false, true },
        { "VELTRO, sounding", 2, true, 3, true, true, false, true },
        { "VELTRO, empty slot", 2, false, 6, false, true, false, true },
        { "REAL TIME", 3, false, 3, false, false, false, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setMode (c.mode);
        performance.chordSounding = c.chordSounding;
        // Learning starts on slot 1, so the learn target stays at 1 unless the click moves it to
        // the clicked slot.
        learn.startChordLearn (1);
        // Edited is reset so every case shows that a click makes its slot the edited one, even
        // when nothing plays.
        edited.set (0);
        ParameterRecorder onOff (trigger (c.slot));
        ParameterRecorder velocity (*params.triggerVelocity.getParameter());

        press (c.slot);
        EXPECT_EQ (edited.get(), c.slot);
        EXPECT_EQ (trigger (c.slot).get(), c.plays);
        EXPECT_EQ (holder (c.slot).getFaceState().isPressed, c.pressed);
        EXPECT_EQ (wheel.isDragging(), c.wheelDrags);
        EXPECT_EQ (learn.getLearnTarget(), c.retargetsLearning ? c.slot : 1);
        release (c.slot);

        EXPECT_FALSE (trigger (c.slot).get());
        EXPECT_EQ (onOff.count (Kind::begin), c.plays ? 1 : 0);
        EXPECT_EQ (onOff.count (Kind::end), c.plays ? 1 : 0);
        // A played click must touch the velocity parameter, through a value change or a gesture
        // begin; a silent click must touch neither.
        EXPECT_EQ (velocity.count (Kind::value) > 0 || velocity.count (Kind::begin) > 0, c.plays);
        learn.stopLearn();
    }

    // A click cancels a trigger-note learn.
    setMode (1);
    performance.chordSounding = false;
    learn.startTriggerLearn (4);
    // The click is on slot 5 while the trigger learn is on slot 4, so cancelling does not depend
    // on clicking the learned slot.
    click (5);
    EXPECT_FALSE (learn.isLearning());
    EXPECT_EQ (learn.getLearnTarget(), -1);
}

TEST_F (SlotsFixture, AHolderClosedBeforeMouseUpLeavesNoChordHanging)
{
    ParameterRecorder onOff (trigger (2));
    ParameterRecorder velocity (*params.triggerVelocity.getParameter());

    press (2);
    ASSERT_TRUE (trigger (2).get());
    ASSERT_TRUE (wheel.isDragging());
    // Destroying the row mid-press must release the trigger and the drag, and still close each
    // gesture exactly once.
    row.reset();

    EXPECT_FALSE (trigger (2).get());
    EXPECT_FALSE (wheel.isDragging());

    for (auto* recorder : { &onOff, &velocity })
    {
        EXPECT_EQ (recorder->count (Kind::begin), 1);
        EXPECT_EQ (recorder->count (Kind::end), 1);
    }
}

TEST_F (SlotsFixture, TheFacesFollowTheSoundingChordAndItsTargets)
{
    struct Case
    {
        const char* name;
        int mode;
        int sounding, up, down, home, target;
        bool held;
        std::array<Highlight, 4> highlights; // slots 0 to 3
        std::array<bool, 4> pressed;
    };

    // house is short for the sounding highlight.
    const auto none = Highlight::none, house = Highlight::sounding, up = Highlight::bendUp, down = Highlight::bendDown;

    const Case cases[] = {
        { "FIXED, 40 sounds between 38 and 41", 1, 40, 41, 38, -1, -1, false, { none, down, house, up }, { false, false, true, false } },
        { "FIXED, released", 1, -1, -1, -1, -1, -1, false, { none, none, none, none }, { false, false, false, false } },
        { "VELTRO, 40 sounds, 41 held as the target", 2, 40, 41, -1, 40, 41, true, { none, none, house, up }, { false, false, true, true } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setMode (c.mode);
        edited.set (0);
        performance.soundingTrigger = c.sounding;
        performance.upTrigger = c.up;
        performance.downTrigger = c.down;
        performance.homeTrigger = c.home;
        performance.targetTrigger = c.target;
        performance.targetHeld = c.held;
        // A sounding trigger of -1 means no chord is playing.
        performance.chordSounding = c.sounding >= 0;
        // refresh reads the performance fields and the tick lets the holders repaint from the
        // model.
        model.refresh();
        EditorTest::tick();

        for (int slot = 0; slot < 4; ++slot)
        {
            EXPECT_EQ (holder (slot).getFaceState().highlight, c.highlights[(size_t) slot]) << slot;
            EXPECT_EQ (holder (slot).getFaceState().isPressed, c.pressed[(size_t) slot]) << slot;
            // A face shows its note name only when it has no highlight, because a highlight icon
            // takes the name's place.
            EXPECT_EQ (holder (slot).getHitBox().getNoteName().isVisible(), c.highlights[(size_t) slot] == none) << slot;
        }

        if (c.sounding >= 0)
            EXPECT_NE (edited.get(), 0) << "a chord that starts playing becomes the edited one";
    }
}

TEST_F (SlotsFixture, ChordsOnTheLowestAndHighestKeysShowAsPlayingOnTheirSlots)
{
    const auto on = [] (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); };
    const auto off = [] (int note) { return juce::MidiMessage::noteOff (1, note); };

    for (const auto& c : DisplayTest::edgeTriggerCases)
    {
        SCOPED_TRACE (c.what);
        // Each edge case moves slot 2's trigger to the lowest or highest key before playing it.
        setTriggerNote (table, 2, c.trigger);
        setMode (c.mode);
        edited.set (0);

        // In the target case, 38 is played first so slot 1 sounds and the edge key on slot 2
        // becomes its bend-up target.
        if (c.asTarget)
            playBlock ({ on (38), on (c.trigger) });
        else
            playBlock ({ on (c.trigger) });

        const auto& face = holder (2).getFaceState();
        EXPECT_TRUE (face.isPressed);
        EXPECT_EQ (face.highlight, c.asTarget ? Highlight::bendUp : Highlight::sounding);

        if (c.asTarget)
            EXPECT_EQ (holder (1).getFaceState().highlight, Highlight::sounding);
        else
            EXPECT_EQ (edited.get(), 2) << "a chord that starts playing becomes the edited one";

        // Both notes are released, so neither face may stay pressed.
        playBlock ({ off (c.trigger), off (38) });
        EXPECT_FALSE (face.isPressed);
        EXPECT_FALSE (holder (1).getFaceState().isPressed);
    }
}

TEST_F (SlotsFixture, TheSlotMenuLearnsCutsCopiesPastesAndTransposes)
{
    // Chord learning on slot 2: a right click on slot 5 moves it there first.
    learn.startChordLearn (2);
    holder (5).mouseDown (onFace (5, {}, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    // The right click opens a popup; dismissing it keeps the test from waiting on the open menu.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_EQ (learn.getLearnTarget(), 5);
    EXPECT_EQ (edited.get(), 5);
    EXPECT_EQ (itemTexts (holder (5).getMenu()),
               juce::StringArray ({ "Finish Chord Learn", "Learn Trigger Note", "-", "Cut Chord", "Copy Chord", "Paste Chord",
                                    "-", "Transpose +12", "Transpose -12", "Transpose +1", "Transpose -1" }));
    EXPECT_FALSE (findItem (holder (5).getMenu(), "Cut Chord")->isEnabled);
    EXPECT_FALSE (findItem (holder (5).getMenu(), "Paste Chord")->isEnabled);

    choose (holder (5), "Finish Chord Learn");
    EXPECT_FALSE (learn.isLearning());
    holder (5).rebuildMenu();
    EXPECT_NE (findItem (holder (5).getMenu(), "Learn Chord"), nullptr);

    learn.setLearnAll();
    choose (holder (5), "Learn Chord");
    EXPECT_EQ (learn.getLearnTarget(), 5);
    EXPECT_TRUE (learn.isLearnAll()) << "Learn Chord leaves learn-all as it was";
    choose (holder (6), "Learn Trigger Note");
    // A trigger-note learn switches the learn target to this value and drops learn-all, while
    // Learn Chord leaves learn-all unchanged.
    EXPECT_EQ (learn.getLearnTarget(), 1006);
    EXPECT_FALSE (learn.isLearnAll());
    learn.stopLearn();

    // Copy on slot 3, paste on slot 5: the count comes along, and one paste per copy.
    table.slotAt (3).transpose (2);
    choose (holder (3), "Copy Chord");
    choose (holder (5), "Paste Chord");
    EXPECT_EQ (notesOf (5), notesOf (3));
    EXPECT_EQ (table.slotAt (5).transposeCount, 2);
    holder (6).rebuildMenu();
    // After the single paste, the clipboard no longer enables Paste on another slot.
    EXPECT_FALSE (findItem (holder (6).getMenu(), "Paste Chord")->isEnabled);

    // Cut empties the slot, and a transposition during learning stops it first.
    learn.startChordLearn (0);
    // Reset here so that Cut must set it again when it stops the running chord learn.
    learn.skipRename = false;
    choose (holder (1), "Cut Chord");
    EXPECT_TRUE (notesOf (1).empty());
    EXPECT_FALSE (learn.isLearning());
    EXPECT_TRUE (learn.skipRename);
    choose (holder (6), "Paste Chord");
    // The cut notes went to the clipboard, so they can still be pasted after slot 1 was emptied.
    EXPECT_EQ (notesOf (6), (std::vector<int> { 62, 65, 69 }));

    store (4, { 5, 10 });
    choose (holder (4), "Transpose -12");
    // Trace: 5 - 12 = -7 and 10 - 12 = -2, reflected to 7 and 2 in the same list order.
    EXPECT_EQ (notesOf (4), (std::vector<int> { 7, 2 })) << "reflected at 0, kept in list order";
    choose (holder (4), "Transpose +12");
    choose (holder (4), "Transpose +1");
    choose (holder (4), "Transpose -1");
    // Trace from 7, 2: +12 gives 19, 14, +1 gives 20, 15, and -1 returns to 19, 14.
    EXPECT_EQ (notesOf (4), (std::vector<int> { 19, 14 }));
}

TEST_F (SlotsFixture, ALearnedSlotIsTheEditedSlotAndBlinks)
{
    learn.startChordLearn (4);
    EditorTest::tick();
    EXPECT_TRUE (holder (4).getFaceState().isLearning);
    EXPECT_EQ (edited.get(), 4);
    // The indicator is hidden on the first tick of a learn and shown on alternate ticks after
    // that.
    EXPECT_FALSE (holder (4).getActiveIndicator().isVisible()) << "the blink starts dark";

    learn.startTriggerLearn (6);
    EditorTest::tick();
    EXPECT_FALSE (holder (4).getFaceState().isLearning);
    EXPECT_TRUE (holder (6).getFaceState().isLearning);
    EXPECT_EQ (edited.get(), 6);

    learn.stopLearn();
    // Two ticks pass so the holder leaves its blink and settles with the indicator shown.
    EditorTest::tick (2);
    EXPECT_FALSE (holder (6).getFaceState().isLearning);
    EXPECT_TRUE (holder (6).getActiveIndicator().isVisible());
    EXPECT_TRUE (holder (6).getFaceState().isActive);
    EXPECT_FALSE (holder (4).getFaceState().isActive);
}
