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

/** What a read of the list file found. */
struct Contents
{
    /** False when the file cannot be opened now (missing, locked, unreadable):
        worth trying again. True when its bytes were read, accepted or not.
    */
    bool wasRead = false;

    /** False when the bytes are no list file: larger than maxFileSize, empty,
        not strict UTF-8 (a byte-order mark or UTF-16 included), not XML, or a
        document that is not JUCE's "PROPERTIES" form; and when the entry is no
        regular file (a named pipe, a device, a folder), which is not read.
    */
    bool accepted = false;

    /** The "pluginList" value as an element, or null when the key is missing
        or its value is not XML.
    */
    std::unique_ptr<juce::XmlElement> knownPlugins;
};

/** The largest list read or written: some 3000 instruments, several times a
    large collection, and read in well under a second on a slow machine (the
    plug-in reads it on its message thread). A larger file is refused without
    being read, and a larger list is not written.
*/
constexpr juce::int64 maxFileSize = 1024 * 1024;

/** Reads the file as JUCE's properties form would, with the hardened parser
    (the file is outside input), in one pass over its text. Never waits for
    the entry (a named pipe in its place) and reads at most maxFileSize bytes
    (a device such as /dev/zero behind a link gives none).
*/
Contents read (const juce::File& listFile);

/** Every "PLUGIN" entry of a list file in file order, those not marked as
    supporting MPE included; empty when there is no readable list.
*/
juce::Array<MPEPluginDescription> readPlugins (const juce::File& listFile);

/** Writes the whole file, in JUCE's properties form, with knownPlugins as the
    "pluginList" value: first into a temporary file in the same folder, then
    renamed over the list, so that no reader ever sees half a list. The folder
    is made when missing. A list larger than maxFileSize, which no reader
    would take, is not written. On failure any earlier file stays as it was
    and the result says why, in words for the user. A write that succeeds removes the
    temporary files that killed writes left beside the list; writers of the
    same folder take turns, so none removes another's file in use.
*/
juce::Result write (const juce::File& listFile, const juce::XmlElement& knownPlugins);
} // namespace KnownPluginListFile
