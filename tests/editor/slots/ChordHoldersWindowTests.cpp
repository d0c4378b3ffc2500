#include "editor/slots/SlotsFixture.h"
#include "gui/editor/ChordColours.h"
#include "toolkit/WidgetTestHelpers.h"

namespace
{
int columnOf (ChordHoldersWindow& row, int slot)
{
    // Each column is 93 of the row's 744 units.
    auto& h = row.getHolder (slot);
    const auto x = h.getBounds().toFloat().transformedBy (h.getTransform()).getX();
    return juce::roundToInt (x / ((float) row.getWidth() / 8.0f));
}
} // namespace

TEST_F (SlotsFixture, HoldersStandInTriggerOrderOneColumnEach)
{
    ASSERT_EQ (row->getNumHolders(), 8);
    EXPECT_EQ (row->getName(), "ChordHoldersWindow");

    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ (columnOf (*row, slot), slot);

    // A learned trigger note swaps two slots: the row re-orders at the next tick.
    table.slotAt (1).setTriggerNote (45);
    table.slotAt (5).setTriggerNote (38);
    table.rebuildSortedTriggers();
    EditorTest::tick();
    EXPECT_EQ (columnOf (*row, 1), 5);
    EXPECT_EQ (columnOf (*row, 5), 1);

    // A loaded table may put two slots on one note: each still has a column of its own.
    table.slotAt (6).setTriggerNote (36);
    table.rebuildSortedTriggers();
    EditorTest::tick();
    std::vector<int> columns;

    for (int slot = 0; slot < 8; ++slot)
        columns.push_back (columnOf (*row, slot));

    EXPECT_EQ (columns, (std::vector<int> { 0, 6, 3, 4, 5, 2, 1, 7 }));
    EXPECT_EQ (row->getColumns(), columns);
}

TEST_F (SlotsFixture, RealTimeModeShowsTheHomeAndTargetFacesInPlaceOfTheSlots)
{
    EXPECT_FALSE (row->getHomeFace().isVisible());
    EXPECT_FALSE (row->getMessageBox().isVisible());
    setMode (3);
    EXPECT_TRUE (row->getMessageBox().isVisible());
    EXPECT_EQ (row->getMessageBox().getBounds(), juce::Rectangle<int> (205, 15, 536, 61));

    for (int slot = 0; slot < 8; ++slot)
        EXPECT_FALSE (holder (slot).isVisible());

    EXPECT_TRUE (row->getHomeFace().isVisible());
    EXPECT_TRUE (row->getTargetFace().isVisible());
    EXPECT_EQ (columnOf (*row, 0), 0);
    EXPECT_EQ (row->getHomeFace().getBounds().getX(), 0);
    EXPECT_NEAR (row->getTargetFace().getBounds().getX(), 93, 1);

    struct Case
    {
        std::vector<ChordNote> sounding, collected;
        bool collectingHome;
        bool homeEmpty, targetEmpty;
    };

    const Case cases[] = {
        { {}, {}, true, true, true },
        { { { 60, 2, 0 }, { 64, 3, 0 } }, {}, true, true, true }, // still collecting the home chord
        { { { 60, 2, 0 }, { 64, 3, 0 } }, {}, false, false, true },
        { { { 60, 2, 0 } }, { { 62, 1, 0 }, { 65, 1, 0 } }, false, false, false },
    };

    for (auto& c : cases)
    {
        performance.rtLists.setSoundingChord (c.sounding);
        performance.rtLists.setCollectedChord (c.collected);
        performance.rtLists.collectingHome = c.collectingHome;
        model.refresh();
        row->updateRealTimeSlots();
        EXPECT_EQ (row->getHomeFace().getEmpty(), c.homeEmpty);
        EXPECT_EQ (row->getTargetFace().getEmpty(), c.targetEmpty);
    }

    const auto image = EditorTest::snapshot (*row, juce::Colour (0xfffdfdfd), 2.0f);
    Snapshot::saveImage (image, "chord-slots-realtime");
    EXPECT_TRUE (WidgetTest::pixelNear (image, 60, 60, getChordColour (0), 10)) << "the home face in slot 0's colour";
    EXPECT_TRUE (WidgetTest::pixelNear (image, 186 + 60, 60, getChordColour (1), 10)) << "the target face in slot 1's colour";

    setMode (2);
    EXPECT_FALSE (row->getHomeFace().isVisible());
    EXPECT_TRUE (holder (0).isVisible());
}

TEST_F (SlotsFixture, TransposeCountersShowOnlyWithTheSetting)
{
    EXPECT_FALSE (row->showTranspose);

    for (int slot = 0; slot < 8; ++slot)
        EXPECT_FALSE (holder (slot).getTransposeComp().isVisible());

    row->showTranspose = true;
    row->applyShowTranspose();

    for (int slot = 0; slot < 8; ++slot)
        EXPECT_TRUE (holder (slot).getTransposeComp().isVisible());
}

TEST_F (SlotsFixture, TheRowAsSeen)
{
    // FIXED: the chord on 40 sounds between 38 (down) and 41 (up); slot 3 is edited.
    performance.soundingTrigger = 40;
    performance.upTrigger = 41;
    performance.downTrigger = 38;
    performance.chordSounding = true;
    store (7, { 60, 63, 67, 70 });
    model.refresh();
    EditorTest::tick();
    edited.set (3);
    row->showTranspose = true;
    row->applyShowTranspose();
    EditorTest::tick();

    const float scale = 2.0f;
    const auto image = EditorTest::snapshot (*row, juce::Colour (0xfffdfdfd), scale);
    Snapshot::saveImage (image, "chord-slots-fixed");

    // Probes in design units of the row (93 per column): face centres at (46.5 + 93 i, 46).
    const auto at = [&] (float x, float y) { return image.getPixelAt (juce::roundToInt (x * scale), juce::roundToInt (y * scale)); };
    const auto near = [] (juce::Colour a, juce::Colour b, int tolerance) {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    };

    // A chord face in its slot colour, an empty slot without a face.
    EXPECT_TRUE (near (at (93 * 7 + 30.0f, 30.0f), getChordColour (7), 10)) << at (93 * 7 + 30.0f, 30.0f).toDisplayString (true);
    EXPECT_FALSE (near (at (93 * 5 + 30.0f, 30.0f), getChordColour (5), 30));

    // The sounding chord and its targets carry grey icons where the names were.
    for (int column : { 1, 2, 3 })
        EXPECT_GT (WidgetTest::countPixels (image, juce::Rectangle<int> (juce::roundToInt ((93 * column + 40) * scale), juce::roundToInt (40 * scale), juce::roundToInt (14 * scale), juce::roundToInt (12 * scale)),
                                            juce::Colour (0xff6f6f6f), 30),
                   10)
            << column;

    // The edited slot: red outline on the face's left edge and the indicator above it.
    EXPECT_TRUE (near (at (93 * 3 + 22.0f, 46.0f), juce::Colour (0xffeb4145), 60)) << at (93 * 3 + 22.0f, 46.0f).toDisplayString (true);
    EXPECT_TRUE (near (at (93 * 3 + 47.5f, 12.0f), juce::Colour (0xffeb4145), 40));
    EXPECT_FALSE (near (at (93 * 2 + 47.5f, 12.0f), juce::Colour (0xffeb4145), 40));

    // Chord names under the faces.
    EXPECT_GT (WidgetTest::countPixels (image, juce::Rectangle<int> (juce::roundToInt (93 * 7 * scale), juce::roundToInt (74 * scale), juce::roundToInt (93 * scale), juce::roundToInt (18 * scale)),
                                        juce::Colour (0xff6f6f6f), 60),
               20);
}
