/*
 * Checks how SavedSound reads a saved host tree through a TreeLoader, parses link indices
 * strictly, limits links by slot and parameter count, decodes plug-in state under a size cap, and
 * decides which paths a format may load. Each reading test builds a "hostManager" tree with
 * makeSound, reads it back with readTree, and compares the resulting fields, defaults and
 * usability.
 */
#include "hosting/SavedSound.h"

#include <gtest/gtest.h>

namespace
{
// An empty list gives a tree with no properties at all, which the defaults test relies on; no undo
// manager is used.
juce::ValueTree makeSound (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::ValueTree tree ("hostManager");

    for (auto& p : properties)
        tree.setProperty (p.first, p.second, nullptr);

    return tree;
}

// Every test goes through SavedSound::read rather than setting fields directly, so key names and
// parsing are both covered.
SavedSound readTree (juce::ValueTree tree)
{
    Zel::Serializing::TreeLoader loader (tree);
    return SavedSound::read (loader);
}
}

TEST (SavedSound, ReadsTheSavedKeys)
{
    auto tree = makeSound ({ { "identifierString", "VST3-Pad-1a2b" },
                             { "pluginFileOrIdentifier", "/usr/lib/vst3/Pad.vst3" },
                             { "hostType", 3 },
                             { "pluginState", "3.AAAA" } });
    // Links are string properties of a "forwardingParameters" child, keyed "index_" plus the slot
    // number; slot 31 is the highest slot exercised here.
    juce::ValueTree links ("forwardingParameters");
    links.setProperty ("index_0", "5", nullptr);
    links.setProperty ("index_31", "0", nullptr);
    tree.appendChild (links, nullptr);

    const auto s = readTree (tree);
    EXPECT_EQ (s.identifierString, "VST3-Pad-1a2b");
    EXPECT_EQ (s.pluginFileOrIdentifier, "/usr/lib/vst3/Pad.vst3");
    // The integer 3 maps to hostedPlugin; the string "2" is also accepted and maps to
    // internalSynth.
    EXPECT_EQ (s.hostType, HostType::hostedPlugin);
    EXPECT_EQ (s.pluginState, "3.AAAA");
    EXPECT_TRUE (s.hasForwardingParameters);
    // The second argument is the parameter count: links 5 and 0 both lie below 10, so both are
    // kept.
    EXPECT_EQ (s.linkFor (0, 10), 5);
    EXPECT_EQ (s.linkFor (31, 10), 0);
    EXPECT_EQ (s.linkFor (1, 10), SavedSound::noLink); // missing key unlinks
    EXPECT_TRUE (s.isUsable());
}

TEST (SavedSound, AbsentKeysGiveEmptyDefaults)
{
    const auto s = readTree (makeSound ({}));
    EXPECT_TRUE (s.identifierString.isEmpty());
    EXPECT_TRUE (s.pluginFileOrIdentifier.isEmpty());
    EXPECT_FALSE (s.hostType.has_value());
    EXPECT_TRUE (s.pluginState.isEmpty());
    EXPECT_FALSE (s.hasForwardingParameters);
    EXPECT_FALSE (s.isUsable());

    for (int slot = 0; slot < SavedSound::numLinkSlots; ++slot)
        EXPECT_EQ (s.linkFor (slot, 1000), SavedSound::noLink);
}

TEST (SavedSound, HostTypeOutsideOneToThreeIsUnusable)
{
    // 0, 4 and -1 lie outside 1 to 3, and "2x" and "abc" are not whole numbers; each leaves
    // hostType empty, which makes the sound unusable even though an identifier is present.
    for (auto type : { juce::var (0), juce::var (4), juce::var (-1), juce::var ("2x"), juce::var ("abc") })
    {
        const auto s = readTree (makeSound ({ { "identifierString", "VST-A-1" }, { "hostType", type } }));
        EXPECT_FALSE (s.hostType.has_value()) << type.toString();
        EXPECT_FALSE (s.isUsable());
    }

    EXPECT_EQ (readTree (makeSound ({ { "hostType", "2" } })).hostType, HostType::internalSynth);
}

TEST (SavedSound, LinkIndicesAreStrictIntegers)
{
    struct Case
    {
        juce::var value;
        int expected;
    };
    // Only non-negative decimal digit strings, or integers, within int range give an index; signs,
    // spaces, fractions, values past 2147483647, negative integers, the double 3.0, void and bool
    // all give noLink.
    const Case cases[] = {
        { "0", 0 },
        { "7", 7 },
        { "2147483647", 2147483647 },
        { 12, 12 },
        { "-1", SavedSound::noLink },
        { "+3", SavedSound::noLink },
        { " 3", SavedSound::noLink },
        { "3 ", SavedSound::noLink },
        { "3abc", SavedSound::noLink },
        { "3.5", SavedSound::noLink },
        { "", SavedSound::noLink },
        { "2147483648", SavedSound::noLink },
        { "99999999999999999999", SavedSound::noLink },
        { -4, SavedSound::noLink },
        { 3.0, SavedSound::noLink },
        { juce::var(), SavedSound::noLink },
        { true, SavedSound::noLink },
    };

    for (auto& c : cases)
        EXPECT_EQ (SavedSound::parseLinkIndex (c.value), c.expected) << c.value.toString();
}

TEST (SavedSound, LinksBeyondTheParameterCountLinkNothing)
{
    auto tree = makeSound ({});
    juce::ValueTree links ("forwardingParameters");
    links.setProperty ("index_3", "9", nullptr);
    tree.appendChild (links, nullptr);

    const auto s = readTree (tree);
    // Link 9 needs more than 9 parameters: with 10 it holds, while with 9 (indices 0 to 8) or 0 it
    // is refused; slots -1 and 32 lie outside the slot range.
    EXPECT_EQ (s.linkFor (3, 10), 9);
    EXPECT_EQ (s.linkFor (3, 9), SavedSound::noLink);
    EXPECT_EQ (s.linkFor (3, 0), SavedSound::noLink);
    EXPECT_EQ (s.linkFor (-1, 10), SavedSound::noLink);
    EXPECT_EQ (s.linkFor (32, 10), SavedSound::noLink);
}

TEST (SavedSound, PluginStateIsDecodedWithinItsCap)
{
    // The 100 bytes are (i * 37 + 11) cast to char, so the round trip through toBase64Encoding
    // covers arbitrary byte values, not just text.
    juce::MemoryBlock original;
    original.setSize (100);

    for (int i = 0; i < 100; ++i)
        original[i] = (char) (i * 37 + 11);

    SavedSound s;
    s.pluginState = original.toBase64Encoding();
    juce::MemoryBlock decoded;
    ASSERT_TRUE (s.decodePluginState (decoded));
    EXPECT_EQ (decoded, original);

    // A size claim one byte beyond the cap is refused before anything is allocated.
    s.pluginState = juce::String ((juce::uint64) SavedSound::maxPluginStateBytes + 1) + ".AAAA";
    EXPECT_FALSE (s.decodePluginState (decoded));
    // decoded held the 100 decoded bytes, so a size of 0 shows that a refused decode also empties
    // its output.
    EXPECT_EQ (decoded.getSize(), 0u);
}

TEST (SavedSound, OnlyFilesTheFormatItselfLoadsAreTried)
{
    juce::TemporaryFile tempRoot;
    const auto root = tempRoot.getFile();
    // TemporaryFile only supplies a path; createDirectory turns it into the folder that the cases
    // are made in.
    ASSERT_TRUE (root.createDirectory());

    const auto so = root.getChildFile ("Instrument.so");
    const auto soFolder = root.getChildFile ("Folder.so");
    const auto txt = root.getChildFile ("Instrument.txt");
    const auto bundle = root.getChildFile ("Instrument.vst3");
    const auto vst3File = root.getChildFile ("Flat.vst3");
    ASSERT_TRUE (so.create());
    ASSERT_TRUE (soFolder.createDirectory());
    ASSERT_TRUE (txt.create());
    ASSERT_TRUE (bundle.createDirectory());
    ASSERT_TRUE (vst3File.create());

    struct Case
    {
        juce::String path;
        const char* format;
        bool expected;
    };
    // VST accepts only an existing regular .so file, and VST3 only an existing .vst3 folder; a
    // flat .vst3 file, a missing or relative path, an empty path and an unknown format are all
    // refused.
    const Case cases[] = {
        { so.getFullPathName(), "VST", true },
        { so.getFullPathName(), "VST3", false },
        { soFolder.getFullPathName(), "VST", false },
        { txt.getFullPathName(), "VST", false },
        { root.getChildFile ("Missing.so").getFullPathName(), "VST", false },
        { bundle.getFullPathName(), "VST3", true },
        { bundle.getFullPathName(), "VST", false },
        { vst3File.getFullPathName(), "VST3", false },
        { root.getChildFile ("Missing.vst3").getFullPathName(), "VST3", false },
        { "Instrument.so", "VST", false }, // relative
        { "relative/Instrument.vst3", "VST3", false },
        { "", "VST", false },
        { so.getFullPathName(), "AudioUnit", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (SavedSound::isLoadablePluginFile (c.path, c.format), c.expected) << c.path << " " << c.format;

    root.deleteRecursively();
}
