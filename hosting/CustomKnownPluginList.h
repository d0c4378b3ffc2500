#pragma once

#include "MPEPluginDescription.h"
#include "foundation/events/CallbackList.h"

#include <atomic>

/** The instruments that may be hosted: the entries with MPE support of the
    properties file that the external scanner writes. The file is re-read
    whenever its modification time changes; a single plug-in file can also be
    scanned in-process and added to the same file.

    Threads: reading, scanning and writing run on the message thread; getTypes,
    getType and status may be used from the sound-preset refresh thread too.
*/
class CustomKnownPluginList : private juce::AsyncUpdater
{
public:
    /** A hook that scans a plug-in file in place of the format; none is ever installed. */
    class CustomScanner
    {
    public:
        virtual ~CustomScanner() = default;
        virtual bool findPluginTypesFor (juce::AudioPluginFormat& format,
                                         juce::OwnedArray<juce::PluginDescription>& result,
                                         const juce::String& fileOrIdentifier) = 0;
        virtual void scanFinished() {}
    };

    /** The list file is where JUCE resolves the scanner's options unless a file
        is given (tests use their own). The first read is posted to the message thread.
    */
    explicit CustomKnownPluginList (const juce::File& listFileOverride = {});
    ~CustomKnownPluginList() override;

    /** The options under which the scanner and this list share the file. */
    static juce::PropertiesFile::Options getPropertiesOptions (bool readOnly);

    /** The list file's location (JUCE's resolution of the options, or the override). */
    juce::File getListFile() const;

    /** Re-reads the file when its modification time or size differs from the
        last file examined. True when re-read. A file that is refused (not
        well-formed UTF-8 XML in JUCE's properties form, or larger than
        KnownPluginListFile::maxFileSize) counts as no list file: status 3,
        the entries stay, and it is not read again until it changes.
    */
    bool reloadIfChanged();

    /** Replaces the entries with the MPE-capable ones of the file's "pluginList"
        value; a refused file changes nothing.
    */
    void loadFromSettings();

    /** Writes the list into the file, keeping what the scanner wrote there
        (instruments without MPE support, the blacklist); entries of this list
        replace their duplicates. A refused file is replaced. False when the
        file cannot be written.
    */
    bool saveToSettings();

    /** The "KNOWNPLUGINS" element of this list's entries and blacklist. */
    std::unique_ptr<juce::XmlElement> createXml() const;

    juce::Array<MPEPluginDescription> getTypes() const;

    /** An empty description for an index out of range. */
    MPEPluginDescription getType (int index) const;
    int getNumTypes() const;

    std::unique_ptr<MPEPluginDescription> getTypeForFile (const juce::String& fileOrIdentifier) const;

    /** The first entry whose unique-ID suffix ends the identifier. */
    std::unique_ptr<MPEPluginDescription> getTypeForIdentifierString (const juce::String& identifier) const;

    /** Overwrites a duplicate (false) or inserts at the front (true). Sends nothing. */
    bool addType (const MPEPluginDescription& description);
    void clear();

    void addToBlacklist (const juce::String& fileOrIdentifier);
    void clearBlacklist();
    juce::StringArray getBlacklist() const;

    /** Scans one plug-in file with the format, adds what it finds (marked as
        supporting MPE) and writes the list file. True when it found something
        new; written then says whether the list file took it (why not, in words
        for the user), and is ok when nothing was written. Message thread.
    */
    bool scanAndAddFile (const juce::String& fileOrIdentifier,
                         juce::OwnedArray<MPEPluginDescription>& found,
                         juce::AudioPluginFormat& format,
                         juce::Result& written);

    /** The values of status. */
    enum ListStatus
    {
        neverExamined = 0,
        beingRead = 1,
        listRead = 2,
        noListFile = 3 ///< none, none readable, or a refused one
    };

    /** 0 never examined, 1 being re-read, 2 read, 3 no list file. */
    std::atomic<int> status { neverExamined };

    /** Fired (message thread) after every read of the file. */
    Zel::Events::CallbackList listChanged;

private:
    /** What tells one version of the list file from another. */
    struct FileSignature
    {
        juce::int64 modificationTime = 0; // ms since 1970
        juce::int64 size = -1;

        bool operator== (const FileSignature& other) const noexcept
        {
            return modificationTime == other.modificationTime && size == other.size;
        }
    };

    void handleAsyncUpdate() override;
    void loadFrom (const juce::XmlElement* knownPlugins);
    juce::Result writeMerged();
    void sortTypes();

    juce::Array<MPEPluginDescription> types;
    juce::StringArray blacklist;
    std::unique_ptr<CustomScanner> scanner;
    juce::CriticalSection scanLock, typesLock, fileLock;
    juce::int64 fileTime = 0;        // of the list last read
    FileSignature lastExamined;      // of the file last read or refused; under fileLock
    const juce::File listFileOverride;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomKnownPluginList)
};
