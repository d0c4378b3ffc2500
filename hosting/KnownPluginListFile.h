#pragma once

#include "MPEPluginDescription.h"

/** The known-plug-in list file, in one place for the plug-in's list and the
    scanner program: where it lies, its "KNOWNPLUGINS" element and the
    whole-file write. Any thread; nothing here is shared between calls.
*/
namespace KnownPluginListFile
{
/** The file's only key; its value is the "KNOWNPLUGINS" element. */
constexpr const char* listKey = "pluginList";

/** The options under which the scanner and the plug-in share the file. */
juce::PropertiesFile::Options getOptions (bool readOnly);

/** The list file at its usual place (JUCE's resolution of the options). */
juce::File getDefaultFile();

/** The "KNOWNPLUGINS" element: a "PLUGIN" per description in the given
    order, then a "BLACKLISTED" per blacklisted file or identifier.
*/
std::unique_ptr<juce::XmlElement> createXml (const juce::Array<MPEPluginDescription>& plugins,
                                             const juce::StringArray& blacklist);

/** Every "PLUGIN" entry of a list file in file order, those not marked as
    supporting MPE included; empty when there is no readable list.
*/
juce::Array<MPEPluginDescription> readPlugins (const juce::File& listFile);

/** Writes the whole file, in JUCE's properties form, with knownPlugins as the
    "pluginList" value: first into a temporary file in the same folder, then
    renamed over the list, so that no reader ever sees half a list. The folder
    is made when missing. On failure any earlier file stays as it was and the
    result says why, in words for the user. A write that succeeds removes the
    temporary files that killed writes left beside the list; writers of the
    same folder take turns, so none removes another's file in use.
*/
juce::Result write (const juce::File& listFile, const juce::XmlElement& knownPlugins);
} // namespace KnownPluginListFile
