/*
 * Converts plug-in descriptions to and from the "PLUGIN" element of the known-plug-in list, and
 * builds and matches the identifier strings that saved sounds carry. The writer and the reader use
 * the same attribute names and hexadecimal encodings. Whatever the element holds, the reader sets
 * deprecatedUid to 0 and the ARA flag to false.
 */
#include "MPEPluginDescription.h"

MPEPluginDescription::MPEPluginDescription (const juce::PluginDescription& other)
    : juce::PluginDescription (other)
{
    // The base copy brings the ARA flag along, so it is cleared here. doesSupportMPE keeps its
    // default of false because a plain description has no such field.
    hasARAExtension = false;
}

std::unique_ptr<juce::XmlElement> pluginDescriptionToXml (const MPEPluginDescription& d)
{
    auto e = std::make_unique<juce::XmlElement> ("PLUGIN");

    e->setAttribute ("name", d.name);

    // Left out when it equals the name: the reader falls back to the name, so the field still
    // comes back.
    if (d.descriptiveName != d.name)
        e->setAttribute ("descriptiveName", d.descriptiveName);

    e->setAttribute ("format", d.pluginFormatName);
    e->setAttribute ("category", d.category);
    e->setAttribute ("manufacturer", d.manufacturerName);
    e->setAttribute ("version", d.version);
    e->setAttribute ("file", d.fileOrIdentifier);
    e->setAttribute ("uniqueId", juce::String::toHexString (d.uniqueId));
    e->setAttribute ("isInstrument", d.isInstrument);
    e->setAttribute ("doesSupportMPE", d.doesSupportMPE);
    // Both times are stored as millisecond counts in hexadecimal and read back with getHexValue64.
    e->setAttribute ("fileTime", juce::String::toHexString (d.lastFileModTime.toMilliseconds()));
    e->setAttribute ("infoUpdateTime", juce::String::toHexString (d.lastInfoUpdateTime.toMilliseconds()));
    e->setAttribute ("numInputs", d.numInputChannels);
    e->setAttribute ("numOutputs", d.numOutputChannels);
    e->setAttribute ("isShell", d.hasSharedContainer);

    return e;
}

bool pluginDescriptionFromXml (MPEPluginDescription& d, const juce::XmlElement& xml)
{
    if (! xml.getTagName().equalsIgnoreCase ("PLUGIN"))
        return false;

    d.name = xml.getStringAttribute ("name");
    d.descriptiveName = xml.getStringAttribute ("descriptiveName", d.name);
    d.pluginFormatName = xml.getStringAttribute ("format");
    d.category = xml.getStringAttribute ("category");
    d.manufacturerName = xml.getStringAttribute ("manufacturer");
    d.version = xml.getStringAttribute ("version");
    d.fileOrIdentifier = xml.getStringAttribute ("file");
    // A missing uniqueId reads as 0.
    d.uniqueId = xml.getStringAttribute ("uniqueId", "0").getHexValue32();
    d.deprecatedUid = 0;
    d.isInstrument = xml.getBoolAttribute ("isInstrument", false);
    d.doesSupportMPE = xml.getBoolAttribute ("doesSupportMPE", false);
    d.lastFileModTime = juce::Time (xml.getStringAttribute ("fileTime").getHexValue64());
    d.lastInfoUpdateTime = juce::Time (xml.getStringAttribute ("infoUpdateTime").getHexValue64());
    d.numInputChannels = xml.getIntAttribute ("numInputs");
    d.numOutputChannels = xml.getIntAttribute ("numOutputs");
    d.hasSharedContainer = xml.getBoolAttribute ("isShell", false);
    d.hasARAExtension = false;

    return true;
}

juce::String getPluginDescSuffix (int uniqueId)
{
    // The unsigned cast keeps a negative ID from giving a minus sign: -1 gives "-ffffffff", and
    // 0x1a2b gives "-1a2b".
    return "-" + juce::String::toHexString ((juce::uint32) uniqueId);
}

juce::String createIdentifierString (const MPEPluginDescription& d)
{
    return d.pluginFormatName + "-" + d.name + getPluginDescSuffix (d.uniqueId);
}

bool matchesIdentifierString (const MPEPluginDescription& d, const juce::String& identifier)
{
    // Only the suffix counts, ignoring case: "VST3-Old Name-1A2B" matches a description with ID
    // 0x1a2b whatever its format or name.
    return identifier.endsWithIgnoreCase (getPluginDescSuffix (d.uniqueId));
}
