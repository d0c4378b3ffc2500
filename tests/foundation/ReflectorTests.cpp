/*
 * Tests the Reflector serialization layer: TreeSaver writes values into a ValueTree and TreeLoader
 * reads them back through the same reflect calls, so one reflect function serves both directions.
 * The tests cover scalars, text conversion, repeated names, arrays with a size limit, out-of-range
 * child access and parameters, then the binary state block and the preset text file format,
 * including how malformed input is rejected.
 */
#include "foundation/serializing/Reflector.h"

#include <gtest/gtest.h>
#include <cstring>

using namespace Zel;
using Zel::Serializing::TreeLoader;
using Zel::Serializing::TreeSaver;

namespace
{
struct Item
{
    int number = -1;
    juce::String label;

    // The same calls save and load; the Reflector passed in decides the direction.
    void reflect (Reflector& r)
    {
        Zel::reflect (r, "number", number);
        Zel::reflect (r, "label", label);
    }
};

juce::ValueTree viaXml (const juce::ValueTree& tree)
{
    // Round-trips through XML text, so loaded values arrive as strings and must be converted back.
    return juce::ValueTree::fromXml (tree.toXmlString());
}
}

TEST (Reflector, ScalarsRoundTripAndAbsentValuesLeaveTargetsUnchanged)
{
    TreeSaver saver ("Root");
    int i = 42;
    bool b = true;
    juce::String s = "text";
    double d = 0.25;
    reflect (saver, "i", i);
    reflect (saver, "b", b);
    reflect (saver, "s", s);
    // A const value is only written: on load into a const reference the target keeps its value, as
    // info shows below.
    reflect (saver, "info", juce::String ("only written"));

    // On the saver, getChild creates the child, so width exists for the loader to find.
    if (auto child = saver.getChild ("width"))
        reflectValue (*child, d);

    TreeLoader loader (viaXml (saver.tree));
    int i2 = 0, missing = 7;
    bool b2 = false;
    juce::String s2, info = "kept";
    double d2 = 0.0;
    reflect (loader, "i", i2);
    reflect (loader, "b", b2);
    reflect (loader, "s", s2);
    // An absent property leaves the target untouched: missing stays 7.
    reflect (loader, "nothing", missing);
    reflect (loader, "info", (const juce::String&) info);

    if (auto child = loader.getChild ("width"))
        reflectValue (*child, d2);

    EXPECT_EQ (i2, 42);
    EXPECT_TRUE (b2);
    EXPECT_EQ (s2, "text");
    EXPECT_EQ (missing, 7);
    EXPECT_EQ (info, "kept");
    EXPECT_DOUBLE_EQ (d2, 0.25);
    EXPECT_EQ (loader.getChild ("absent"), nullptr);
}

TEST (Reflector, TextConversionsOnLoad)
{
    auto xml = juce::parseXML ("<Root on=\"1\" off=\"0\" bad=\"abc\"/>");
    TreeLoader loader (juce::ValueTree::fromXml (*xml));

    bool on = false, off = true;
    int bad = 5;
    reflect (loader, "on", on);
    reflect (loader, "off", off);
    // Text that is not a number loads as 0 instead of leaving the old 5.
    reflect (loader, "bad", bad);

    EXPECT_TRUE (on);
    EXPECT_FALSE (off);
    EXPECT_EQ (bad, 0);
}

TEST (Reflector, SavingTwiceUnderOneNameWritesTwoChildrenAndLoadReadsTheFirst)
{
    TreeSaver saver ("Root");
    bool first = true, second = false;
    // Each save under one name appends a new child; the loader takes the first, which is true.
    reflectValueChild (saver, "flag", first);
    reflectValueChild (saver, "flag", second);
    EXPECT_EQ (saver.tree.getNumChildren(), 2);

    TreeLoader loader (saver.tree);
    bool loaded = false;
    reflectValueChild (loader, "flag", loaded);
    EXPECT_TRUE (loaded);
}

TEST (Reflector, ArraysResizeToTheStoredCountWithinTheirLimit)
{
    const auto saveItems = [] (int count) {
        std::vector<Item> items ((size_t) count);

        for (int i = 0; i < count; ++i)
            items[(size_t) i].number = i * 10;

        TreeSaver saver ("List");
        reflectArray (saver, "element", items, 100);
        return saver.tree;
    };

    struct Case
    {
        int stored, before, limit, expected;
    };

    // Each case is stored count, prior size, limit, expected size: 3 into 8 shrinks to 3, 8 into 3
    // grows to 8, 0 empties the vector, and 20 stored under a limit of 15 loads only 15.
    for (auto c : { Case { 3, 8, 100, 3 }, Case { 8, 3, 100, 8 }, Case { 0, 4, 100, 0 }, Case { 20, 0, 15, 15 } })
    {
        std::vector<Item> items ((size_t) c.before);
        TreeLoader loader (saveItems (c.stored));
        reflectArray (loader, "element", items, c.limit);

        ASSERT_EQ ((int) items.size(), c.expected) << c.stored << " into " << c.before;

        // Loaded elements keep the stored order, so element i holds i*10.
        for (int i = 0; i < c.expected; ++i)
            EXPECT_EQ (items[(size_t) i].number, i * 10);
    }

    std::vector<Item> empty;
    TreeSaver saver ("List");
    reflectArray (saver, "element", empty, 10);
    EXPECT_EQ (saver.tree.getNumChildren(), 0);
}

TEST (Reflector, OutOfRangeChildAtReadsNothing)
{
    TreeSaver saver ("Root");
    saver.getChild ("a");
    TreeLoader loader (saver.tree);

    EXPECT_EQ (loader.getNumChildren(), 1);
    EXPECT_EQ (loader.getChildName (0), "a");
    EXPECT_EQ (loader.getChildName (5), "");

    // An index past the end yields an empty reader, not null, so it can be read without a check.
    auto outside = loader.getChildAt (5);
    ASSERT_NE (outside, nullptr);
    EXPECT_EQ (outside->getNumChildren(), 0);
    EXPECT_TRUE (outside->getProperty ("x").isVoid());
}

TEST (Reflector, ParametersTravelAsTheirDisplayText)
{
    juce::AudioParameterChoice source ("c", "Choice", juce::StringArray { "Two", "Twelve", "Twenty-four" }, 0);
    // Index 2 is set through its normalised value, since setValueNotifyingHost takes 0..1.
    source.setValueNotifyingHost (source.convertTo0to1 (2));

    TreeSaver saver ("Root");
    reflect (saver, "Value", source);
    // Saved as the choice text, not the index; loading maps the text back to index 2.
    EXPECT_EQ (saver.tree.getProperty ("Value").toString(), "Twenty-four");

    juce::AudioParameterChoice target ("c", "Choice", juce::StringArray { "Two", "Twelve", "Twenty-four" }, 0);
    TreeLoader loader (saver.tree);
    reflect (loader, "Value", target);
    EXPECT_EQ (target.getIndex(), 2);
}

TEST (StateBlock, WrittenInJuceBinaryXmlForm)
{
    TreeSaver saver ("VeltroChordsState");
    int v = 3;
    reflect (saver, "v", v);

    juce::MemoryBlock block;
    Serializing::writeTreeToBinary (saver.tree, block);

    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    // Layout asserted here: a 4-byte magic, a 4-byte little-endian length, that many bytes of
    // UTF-8 XML and one zero byte, so the size is length + 9.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ (block.getSize(), (size_t) length + 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes + 8), (size_t) length);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VeltroChordsState"));
    // The XML is written on one line.
    EXPECT_FALSE (text.containsChar ('\n'));

    auto back = Serializing::readTreeFromBinary (block.getData(), (int) block.getSize());
    EXPECT_TRUE (back.isEquivalentTo (saver.tree));
}

TEST (StateBlock, MalformedBlocksYieldNoTree)
{
    TreeSaver saver ("S");
    juce::MemoryBlock good;
    Serializing::writeTreeToBinary (saver.tree, good);

    // Copies the good block and overwrites its length field in little-endian order.
    const auto withLength = [&] (juce::int32 length) {
        juce::MemoryBlock b (good);
        auto* p = static_cast<char*> (b.getData()) + 4;
        const auto le = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
        memcpy (p, &le, 4);
        return b;
    };

    // Eight bytes hold no more than a header and give no tree.
    EXPECT_FALSE (Serializing::readTreeFromBinary (good.getData(), 8).isValid());
    EXPECT_FALSE (Serializing::readTreeFromBinary (nullptr, 100).isValid());

    auto zero = withLength (0);
    // Zero and negative lengths are rejected.
    EXPECT_FALSE (Serializing::readTreeFromBinary (zero.getData(), (int) zero.getSize()).isValid());

    auto negative = withLength (-5);
    EXPECT_FALSE (Serializing::readTreeFromBinary (negative.getData(), (int) negative.getSize()).isValid());

    // A stored length beyond the block reads only the bytes present.
    auto longer = withLength (100000);
    EXPECT_TRUE (Serializing::readTreeFromBinary (longer.getData(), (int) longer.getSize()).isValid());

    juce::MemoryBlock wrongMagic (good);
    static_cast<char*> (wrongMagic.getData())[0] ^= 0x55;
    // Flipping bits in the first byte breaks the magic check.
    EXPECT_FALSE (Serializing::readTreeFromBinary (wrongMagic.getData(), (int) wrongMagic.getSize()).isValid());

    const char notXml[] = "VC2!\x05\0\0\0hello";
    // A five-byte body that is not XML gives no tree.
    EXPECT_FALSE (Serializing::readTreeFromBinary (notXml, (int) sizeof (notXml)).isValid());
}

TEST (PresetText, FilesUseWindowsLineEndsAndReadBack)
{
    juce::TemporaryFile temp (".xml");
    TreeSaver saver ("Tree");
    saver.getChild ("Info")->setProperty ("name", "My Chords");

    ASSERT_TRUE (Serializing::writeTreeToFile (saver.tree, temp.getFile()));
    // Preset files use CRLF line ends and still read back as the same tree.
    EXPECT_TRUE (temp.getFile().loadFileAsString().contains ("\r\n"));
    EXPECT_TRUE (Serializing::readTreeFromFile (temp.getFile()).isEquivalentTo (saver.tree));

    temp.getFile().replaceWithText ("<Tree><unclosed>");
    // Broken XML and a missing file both give an invalid tree.
    EXPECT_FALSE (Serializing::readTreeFromFile (temp.getFile()).isValid());
    EXPECT_FALSE (Serializing::readTreeFromFile (juce::File ("/nonexistent/x.xml")).isValid());
}
