#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A plug-in description with the flag that tells whether the instrument
    supports MPE. Only flagged instruments are hosted. It derives from
    juce::PluginDescription, so JUCE's hosting classes receive the plain part.
*/
struct MPEPluginDescription : public juce::PluginDescription
{
    MPEPluginDescription() = default;

    /** Copies every field except the ARA flag (left false); the MPE flag starts false. */
    explicit MPEPluginDescription (const juce::PluginDescription& other);

    MPEPluginDescription (const MPEPluginDescription&) = default;
    MPEPluginDescription& operator= (const MPEPluginDescription&) = default;

    bool doesSupportMPE = false;
};

/** The "PLUGIN" element of the known-plug-in list. */
std::unique_ptr<juce::XmlElement> pluginDescriptionToXml (const MPEPluginDescription& description);

/** False, leaving the description untouched, unless the element is a "PLUGIN". */
bool pluginDescriptionFromXml (MPEPluginDescription& description, const juce::XmlElement& xml);

/** "-" and the unique ID as an unsigned 32-bit number in lower-case hexadecimal. */
juce::String getPluginDescSuffix (int uniqueId);

/** Format name, "-", name, then the unique-ID suffix, e.g. VST3-Pad-1a2b. */
juce::String createIdentifierString (const MPEPluginDescription& description);

/** True when the identifier ends with the description's unique-ID suffix (any case).
    Format and name are not compared: saved sounds find their instrument by its ID.
*/
bool matchesIdentifierString (const MPEPluginDescription& description, const juce::String& identifier);
