/*
 * Checks the free functions around MPEPluginDescription: identifier strings built from format,
 * name and hexadecimal unique ID; matching against such identifiers; conversion to and from a
 * PLUGIN XML element; and construction from a plain juce::PluginDescription. makeDescription gives
 * each test a filled-in description, so a round trip can compare field by field.
 */
#include "hosting/MPEPluginDescription.h"

#include <gtest/gtest.h>

namespace
{
// The fields the XML round trip compares get non-default values, so a field dropped on write or
// read shows as a mismatch. descriptiveName equals name, so it is left out of the XML.
MPEPluginDescription makeDescription (const juce::String& format, const juce::String& name, int uid)
{
    MPEPluginDescription d;
    d.pluginFormatName = format;
    d.name = name;
    d.descriptiveName = name;
    d.uniqueId = uid;
    d.fileOrIdentifier = "/usr/lib/vst/" + name + ".so";
    d.isInstrument = true;
    d.doesSupportMPE = true;
    d.lastFileModTime = juce::Time (0x123456789aLL);
    d.lastInfoUpdateTime = juce::Time (0x42);
    d.numOutputChannels = 2;
    return d;
}
} // namespace

TEST (MPEPluginDescription, IdentifierStrings)
{
    struct Case
    {
        const char* format;
        const char* name;
        int uid;
        const char* expected;
    };
    // The ID is printed as unsigned 32-bit hex, so -1 appears as ffffffff. With an empty format
    // and name both dashes remain, giving "--0".
    const Case cases[] = {
        { "VST3", "Pad", 0x1a2b, "VST3-Pad-1a2b" },
        { "VST", "Lead", -1, "VST-Lead-ffffffff" },
        { "", "", 0, "--0" },
    };

    for (auto& c : cases)
        EXPECT_EQ (createIdentifierString (makeDescription (c.format, c.name, c.uid)), juce::String (c.expected));

    // The suffix is a dash followed by the hexadecimal ID alone.
    EXPECT_EQ (getPluginDescSuffix (0), "-0");
}

// Only the unique ID decides the match. A different format and name with the ID in upper case
// still match, while an ID one lower does not.
TEST (MPEPluginDescription, IdentifierMatchesByUniqueIdAloneIgnoringCase)
{
    const auto d = makeDescription ("VST", "Lead", -1);
    EXPECT_TRUE (matchesIdentifierString (d, "VST3-Other-FFFFFFFF"));
    EXPECT_TRUE (matchesIdentifierString (d, createIdentifierString (d)));
    EXPECT_FALSE (matchesIdentifierString (d, "VST-Lead-fffffffe"));
}

// deprecatedUid is set to 99 and reads back as 0, so it is not written. The ID and file time are
// written as lower-case hex with no "uid" attribute.
TEST (MPEPluginDescription, XmlRoundTripKeepsEveryFieldAndTheFlag)
{
    auto d = makeDescription ("VST", "Lead", 0x7fab);
    d.descriptiveName = "Lead synth";
    d.category = "Synth";
    d.manufacturerName = "Maker";
    d.version = "1.2";
    d.hasSharedContainer = true;
    d.deprecatedUid = 99;

    const auto xml = pluginDescriptionToXml (d);
    EXPECT_EQ (xml->getTagName(), "PLUGIN");
    EXPECT_EQ (xml->getStringAttribute ("uniqueId"), "7fab");
    EXPECT_EQ (xml->getStringAttribute ("doesSupportMPE"), "1");
    EXPECT_EQ (xml->getStringAttribute ("fileTime"), "123456789a");
    EXPECT_FALSE (xml->hasAttribute ("uid"));

    MPEPluginDescription back;
    ASSERT_TRUE (pluginDescriptionFromXml (back, *xml));
    EXPECT_EQ (back.name, d.name);
    EXPECT_EQ (back.descriptiveName, "Lead synth");
    EXPECT_EQ (back.category, "Synth");
    EXPECT_EQ (back.manufacturerName, "Maker");
    EXPECT_EQ (back.version, "1.2");
    EXPECT_EQ (back.fileOrIdentifier, d.fileOrIdentifier);
    EXPECT_EQ (back.uniqueId, 0x7fab);
    EXPECT_EQ (back.deprecatedUid, 0);
    EXPECT_TRUE (back.isInstrument);
    EXPECT_TRUE (back.doesSupportMPE);
    EXPECT_TRUE (back.hasSharedContainer);
    // 0x123456789a milliseconds does not fit in 32 bits, so this checks that the time survives as
    // a 64-bit value.
    EXPECT_EQ (back.lastFileModTime.toMilliseconds(), 0x123456789aLL);
    EXPECT_EQ (back.lastInfoUpdateTime.toMilliseconds(), 0x42);
    EXPECT_EQ (back.numOutputChannels, 2);
}

// descriptiveName is written only when it differs from name, and on read it falls back to name. A
// missing ID and missing flags read as 0 and false. The lower-case tag "plugin" is accepted too.
TEST (MPEPluginDescription, DescriptiveNameOnlyWhenDifferentAndDefaultsOnRead)
{
    const auto d = makeDescription ("VST", "Lead", 1);
    EXPECT_FALSE (pluginDescriptionToXml (d)->hasAttribute ("descriptiveName"));

    juce::XmlElement bare ("plugin");
    bare.setAttribute ("name", "Bare");
    MPEPluginDescription read;
    ASSERT_TRUE (pluginDescriptionFromXml (read, bare));
    EXPECT_EQ (read.descriptiveName, "Bare");
    EXPECT_EQ (read.uniqueId, 0);
    EXPECT_FALSE (read.doesSupportMPE);
    EXPECT_FALSE (read.isInstrument);
}

// An element with another tag makes the read return false and leaves the existing name as it was.
TEST (MPEPluginDescription, OtherElementsLeaveTheDescriptionUntouched)
{
    auto d = makeDescription ("VST", "Lead", 1);
    juce::XmlElement other ("BLACKLISTED");
    other.setAttribute ("name", "X");
    EXPECT_FALSE (pluginDescriptionFromXml (d, other));
    EXPECT_EQ (d.name, "Lead");
}

// The conversion keeps ordinary fields such as name, clears hasARAExtension and starts with
// doesSupportMPE false.
TEST (MPEPluginDescription, BuiltFromAPlainDescriptionDropsAraAndFlag)
{
    juce::PluginDescription plain;
    plain.name = "P";
    plain.hasARAExtension = true;
    const MPEPluginDescription d (plain);
    EXPECT_EQ (d.name, "P");
    EXPECT_FALSE (d.hasARAExtension);
    EXPECT_FALSE (d.doesSupportMPE);
}
