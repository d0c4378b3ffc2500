/*
 * Tests saving a ProcessorState to a binary block and loading it back. Every state here is built
 * on nullptr, so, going by the expected children, no sound preset child is written. treeOf turns a
 * block into a ValueTree and blockOf turns it back, so a test can save, edit the tree and load the
 * edited block. The tests cover child order and defaults, a full round trip, a root of any name,
 * and rejected blocks that must change nothing. They also cover range checks on loaded values,
 * missing children, the order in which a load applies settings, and a refused preset path.
 */
#include "common/StateBlocks.h"
#include "engine/state/ProcessorState.h"
#include "foundation/PresetTestKit.h"

#include <limits>

using PresetTestKit::TempRoots;
using StateBlocks::blockOf;
using StateBlocks::treeOf;

namespace
{
struct StateSavingTest : public TempRoots
{
    static juce::MemoryBlock save (ProcessorState& state, const juce::String& root = "VeltroChordsState")
    {
        juce::MemoryBlock block;
        saveStateToBinary (state, block, root);
        return block;
    }

    static bool load (ProcessorState& state, const juce::MemoryBlock& block)
    {
        return loadStateFromBinary (state, block.getData(), (int) block.getSize());
    }
};
}

TEST_F (StateSavingTest, FreshStateWritesChildrenInOrder)
{
    ProcessorState state (nullptr);
    const auto tree = treeOf (save (state));

    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getType().toString(), "VeltroChordsState");

    juce::StringArray children;

    for (const auto& child : tree)
        children.add (child.getType().toString());

    // The sound preset sits between the chord preset and the version when a host manager exists.
    EXPECT_EQ (children, juce::StringArray ({ "pluginGUIWidthMultiplier", "duplicateNotesNearby", "currentEditorKeyboardIdx",
                                              "helpTrayVisiblity", "chordNameVisibility", "Params", "noReturnBend",
                                              "noLastBend", "VeltroChordsPreset", "version" }));

    EXPECT_EQ ((double) tree.getChildWithName ("pluginGUIWidthMultiplier")["value"], 1.0);
    EXPECT_TRUE ((bool) tree.getChildWithName ("helpTrayVisiblity")["value"]);
    EXPECT_TRUE ((bool) tree.getChildWithName ("chordNameVisibility")["value"]);
    EXPECT_EQ (tree.getChildWithName ("version")["text"].toString(), "1.4.0");
    // These are the 14 saved parameters, the processor's own ones, before any forwarding slot.
    EXPECT_EQ (tree.getChildWithName ("Params").getNumChildren(), 14);
    EXPECT_EQ (state.version, "1.4.0");

    const auto preset = tree.getChildWithName ("VeltroChordsPreset");
    EXPECT_EQ (preset.getChild (0).getType().toString(), "Info");
    EXPECT_EQ (preset.getChild (1).getType().toString(), "ChordNoteList");
}

TEST_F (StateSavingTest, RoundTripIntoAFreshState)
{
    ProcessorState source (nullptr);
    // Every field is moved off its default, so the round trip shows that each one was restored
    // rather than merely left at its default.
    source.chords.getLive().slotAt (2).setNotes ({ 60, 63, 67 });
    source.params.mode->setMode (2);
    source.noLastBend.toggleForCurrentMode();
    source.helpTrayVisiblity = false;
    source.chordNameVisibility = false;
    source.currentEditorKeyboardIdx.set (5);
    source.pluginGUIWidthMultiplier = 1.5;
    source.duplicateNotesNearby = true;
    source.chordPreset.state.setName ("Song");
    const auto block = save (source);

    ProcessorState restored (nullptr);
    restored.chords.acquireLatest();
    // The change count is taken before loading. The load must raise it, so that watchers of the
    // chord preset hear of the new state.
    const auto changes = restored.chordPreset.state.getChangeCount();
    ASSERT_TRUE (load (restored, block));

    EXPECT_EQ (restored.chords.getLive().slotAt (2).notes.size(), 3u);
    EXPECT_EQ (restored.params.mode->getCurrentValue(), 2);
    EXPECT_EQ (restored.noLastBend.get (2), source.noLastBend.get (2));
    EXPECT_FALSE (restored.helpTrayVisiblity);
    EXPECT_FALSE (restored.chordNameVisibility);
    EXPECT_EQ (restored.currentEditorKeyboardIdx.get(), 5);
    EXPECT_EQ (restored.pluginGUIWidthMultiplier, 1.5);
    EXPECT_TRUE (restored.duplicateNotesNearby.load());
    EXPECT_EQ (restored.chordPreset.state.getName(), "Song");
    EXPECT_GT (restored.chordPreset.state.getChangeCount(), changes);
    EXPECT_EQ (restored.version, "1.4.0");
}

TEST_F (StateSavingTest, OtherRootTypeLoadsTheSame)
{
    ProcessorState source (nullptr);
    source.currentEditorKeyboardIdx.set (3);

    ProcessorState restored (nullptr);
    // A root named other than VeltroChordsState is accepted, so the loader does not depend on the
    // root's type.
    ASSERT_TRUE (load (restored, save (source, "SomethingElse")));
    EXPECT_EQ (restored.currentEditorKeyboardIdx.get(), 3);
}

TEST_F (StateSavingTest, InvalidBlocksChangeNothing)
{
    ProcessorState source (nullptr);
    source.currentEditorKeyboardIdx.set (4);
    const auto good = save (source);

    auto withHeader = [] (juce::uint32 magic, juce::int32 length, const juce::MemoryBlock& text) {
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        out.writeInt (length);
        out.write (text.getData(), text.getSize());
        return out.getMemoryBlock();
    };

    // This is the text after the eight header bytes. withHeader rebuilds that header as two 32-bit
    // ints: a leading word, then a length.
    juce::MemoryBlock xmlText (static_cast<const char*> (good.getData()) + 8, good.getSize() - 8);
    const char notUtf8[] = "<VeltroChordsState \xf4\xf4\xf4\xff";

    // Each block must fail. They are: the header alone with no text, a different leading word, a
    // length of zero, a negative length, a length of 12 over 14 bytes of non-XML text, and bytes
    // that are not valid UTF-8. A failed load leaves the index at 6.
    const juce::MemoryBlock blocks[] = {
        juce::MemoryBlock (good.getData(), 8),
        withHeader (0x12345678, (int) xmlText.getSize(), xmlText),
        withHeader (0x21324356, 0, xmlText),
        withHeader (0x21324356, -5, xmlText),
        withHeader (0x21324356, 12, juce::MemoryBlock ("not xml at all", 14)),
        withHeader (0x21324356, (int) sizeof (notUtf8), juce::MemoryBlock (notUtf8, sizeof (notUtf8))),
    };

    for (auto& block : blocks)
    {
        ProcessorState state (nullptr);
        state.currentEditorKeyboardIdx.set (6);
        EXPECT_FALSE (load (state, block));
        EXPECT_EQ (state.currentEditorKeyboardIdx.get(), 6);
    }

    ProcessorState state (nullptr);
    // Null data with a non-zero size is rejected as well.
    EXPECT_FALSE (loadStateFromBinary (state, nullptr, 100));
}

TEST_F (StateSavingTest, LoadedValuesAreChecked)
{
    struct Case
    {
        juce::var width;
        double expectedWidth;
        juce::var index;
        int expectedIndex;
    };

    // A rejected width becomes 1.0 rather than keeping the 3.0 set below: NaN, infinity, -2.0, 0.0
    // and a string all give 1.0, while 1.25 loads. An index of 0 or 7 loads, while 8, -1 and 1000
    // keep the earlier 2. The string "abc" converts to 0, which is accepted, so it loads as 0.
    const Case cases[] = {
        { 1.25, 1.25, 7, 7 },
        { std::numeric_limits<double>::quiet_NaN(), 1.0, 8, 2 },
        { std::numeric_limits<double>::infinity(), 1.0, -1, 2 },
        { -2.0, 1.0, 1000, 2 },
        { 0.0, 1.0, "abc", 0 },
        { "wide", 1.0, 0, 0 },
    };

    for (auto& c : cases)
    {
        ProcessorState source (nullptr);
        auto tree = treeOf (save (source));
        tree.getChildWithName ("pluginGUIWidthMultiplier").setProperty ("value", c.width, nullptr);
        tree.getChildWithName ("currentEditorKeyboardIdx").setProperty ("value", c.index, nullptr);

        ProcessorState state (nullptr);
        // Non-default starting values tell a kept value apart from a reset one.
        state.pluginGUIWidthMultiplier = 3.0;
        state.currentEditorKeyboardIdx.set (2);
        ASSERT_TRUE (load (state, blockOf (tree)));
        EXPECT_EQ (state.pluginGUIWidthMultiplier, c.expectedWidth) << c.width.toString();
        EXPECT_EQ (state.currentEditorKeyboardIdx.get(), c.expectedIndex) << c.index.toString();
    }
}

TEST_F (StateSavingTest, MissingChildrenLeaveFieldsAlone)
{
    ProcessorState source (nullptr);
    auto tree = treeOf (save (source));

    // The chord preset is removed too, to check that a missing preset keeps the chords already in
    // the slots.
    for (auto* name : { "helpTrayVisiblity", "VeltroChordsPreset", "currentEditorKeyboardIdx" })
        tree.removeChild (tree.getChildWithName (name), nullptr);

    ProcessorState state (nullptr);
    state.helpTrayVisiblity = false;
    state.currentEditorKeyboardIdx.set (3);
    state.chords.getLive().slotAt (0).setNotes ({ 50 });
    ASSERT_TRUE (load (state, blockOf (tree)));

    EXPECT_FALSE (state.helpTrayVisiblity);
    EXPECT_EQ (state.currentEditorKeyboardIdx.get(), 3);
    EXPECT_EQ (state.chords.getLive().slotAt (0).notes.size(), 1u);
}

TEST_F (StateSavingTest, LoadedChordsAreVoicedWithTheLoadedDistributeSetting)
{
    ProcessorState source (nullptr);
    source.duplicateNotesNearby = true;
    source.chords.getLive().slotAt (0).setNotes ({ 60, 64, 67 });
    const auto block = save (source);

    ProcessorState state (nullptr);
    bool seenByNamer = false;
    Zel::Events::ScopedCallback namer;
    // The callback reads the distribute setting at the moment the chords are replaced. It
    // therefore sees true only if the load applies duplicateNotesNearby before it replaces the
    // chords.
    namer.callback = [&] { seenByNamer = state.duplicateNotesNearby.load(); };
    state.chords.getLive().chordsReplaced.add (namer);

    ASSERT_TRUE (load (state, block));
    EXPECT_TRUE (seenByNamer);
}

TEST_F (StateSavingTest, PastedLastSelectedFileOutsidePresetFoldersIsRefused)
{
    ProcessorState source (nullptr);
    auto tree = treeOf (save (source));
    // This relative path climbs out of every folder. The load still succeeds, but the current file
    // stays empty.
    tree.getChildWithName ("VeltroChordsPreset").getChildWithName ("Info").setProperty ("lastSelectedFile", "../../../../../../etc/passwd", nullptr);

    ProcessorState state (nullptr);
    ASSERT_TRUE (load (state, blockOf (tree)));
    EXPECT_EQ (state.chordPreset.state.getCurrentFile(), "");
}
