#include "CustomKnownPluginList.h"
#include "KnownPluginListFile.h"
#include "foundation/platform/Platform.h"
#include "foundation/serializing/Reflector.h"

#include <algorithm>

namespace
{
// Far above any real list; a larger file is not read at all.
constexpr juce::int64 maxListFileSize = 64 * 1024 * 1024;

/** The scanner's file is outside input and JUCE's parser overruns on malformed
    UTF-8 and hangs on some processing instructions; PropertiesFile parses it
    unchecked, so the text is checked with the hardened parser before JUCE sees it.
*/
bool isListFileAcceptable (const juce::File& file)
{
    if (file.getSize() > maxListFileSize)
        return false;

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data) || data.getSize() == 0)
        return false;

    if (auto text = Zel::Serializing::stringFromUntrustedUtf8 (static_cast<const char*> (data.getData()), data.getSize()))
        return Zel::Serializing::parseUntrustedXml (*text) != nullptr;

    return false;
}
}

CustomKnownPluginList::CustomKnownPluginList (const juce::File& overrideFile)
    : listFileOverride (overrideFile)
{
    triggerAsyncUpdate();
}

CustomKnownPluginList::~CustomKnownPluginList()
{
    listChanged.detachAll();
    cancelPendingUpdate();
}

juce::PropertiesFile::Options CustomKnownPluginList::getPropertiesOptions (bool readOnly)
{
    return KnownPluginListFile::getOptions (readOnly);
}

juce::File CustomKnownPluginList::getListFile() const
{
    if (listFileOverride != juce::File())
        return listFileOverride;

    return KnownPluginListFile::getDefaultFile();
}

// Reading and writing go through here, so that a scan writes exactly the file that is read.
std::unique_ptr<juce::PropertiesFile> CustomKnownPluginList::openPropertiesFile (bool readOnly) const
{
    return std::make_unique<juce::PropertiesFile> (getListFile(), getPropertiesOptions (readOnly));
}

void CustomKnownPluginList::handleAsyncUpdate()
{
    reloadIfChanged();
}

bool CustomKnownPluginList::reloadIfChanged()
{
    const juce::ScopedLock sl (fileLock);

    const auto file = getListFile();

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        status = 3;
        return false;
    }

    const auto t = Zel::Platform::getFileModificationTimeMs (file);

    if (t == fileTime)
        return false;

    // A refused file counts as an unreadable one: the entries read before stay.
    if (! isListFileAcceptable (file))
        return false;

    if (propertiesFile == nullptr)
        propertiesFile = openPropertiesFile (true);

    if (propertiesFile->reload())
    {
        status = 1;
        loadFromSettings();
        fileTime = t;
        status = 2;
        return true;
    }

    return false;
}

void CustomKnownPluginList::loadFromSettings()
{
    const auto text = propertiesFile != nullptr ? propertiesFile->getValue (KnownPluginListFile::listKey)
                                                : juce::String();

    if (auto xml = Zel::Serializing::parseUntrustedXml (text))
    {
        {
            const juce::ScopedLock sl (typesLock);
            types.clear();
        }

        blacklist.clear();

        if (xml->getTagName().equalsIgnoreCase ("KNOWNPLUGINS"))
        {
            for (auto* child : xml->getChildIterator())
            {
                if (child->hasTagName ("BLACKLISTED"))
                    continue;

                MPEPluginDescription d;

                if (pluginDescriptionFromXml (d, *child) && d.doesSupportMPE)
                    addType (d);
            }
        }
    }

    sortTypes();
    listChanged.callAll();
}

void CustomKnownPluginList::sortTypes()
{
    const juce::ScopedLock sl (typesLock);
    std::stable_sort (types.begin(), types.end(), [] (const MPEPluginDescription& a, const MPEPluginDescription& b) {
        return a.name.compareNatural (b.name, false) < 0;
    });
}

std::unique_ptr<juce::XmlElement> CustomKnownPluginList::createXml() const
{
    return KnownPluginListFile::createXml (getTypes(), blacklist);
}

bool CustomKnownPluginList::saveToSettings()
{
    return writeMerged();
}

bool CustomKnownPluginList::writeMerged()
{
    const auto file = getListFile();

    // Never let JUCE parse a refused file; it is left for the scanner to rewrite.
    if (file.existsAsFile() && ! isListFileAcceptable (file))
        return false;

    auto merged = createXml();

    // Keep what the scanner wrote that this list does not hold: instruments
    // without MPE support and its blacklist.
    if (auto existing = Zel::Serializing::parseUntrustedXml (openPropertiesFile (true)->getValue (KnownPluginListFile::listKey)))
    {
        if (existing->getTagName().equalsIgnoreCase ("KNOWNPLUGINS"))
        {
            const auto ours = getTypes();
            juce::StringArray listed;

            for (auto* b : merged->getChildWithTagNameIterator ("BLACKLISTED"))
                listed.add (b->getStringAttribute ("id"));

            juce::OwnedArray<juce::XmlElement> keptPlugins, keptBlacklist;

            for (auto* child : existing->getChildIterator())
            {
                if (child->hasTagName ("BLACKLISTED"))
                {
                    const auto id = child->getStringAttribute ("id");

                    if (! listed.contains (id))
                    {
                        listed.add (id);
                        keptBlacklist.add (new juce::XmlElement (*child));
                    }

                    continue;
                }

                MPEPluginDescription d;

                if (! pluginDescriptionFromXml (d, *child))
                    continue;

                const auto replaced = std::any_of (ours.begin(), ours.end(), [&d] (const MPEPluginDescription& o) {
                    return o.isDuplicateOf (d);
                });

                if (! replaced)
                    keptPlugins.add (new juce::XmlElement (*child));
            }

            // Plug-in entries first, then the blacklist.
            auto combined = std::make_unique<juce::XmlElement> ("KNOWNPLUGINS");

            for (auto* p : merged->getChildWithTagNameIterator ("PLUGIN"))
                combined->addChildElement (new juce::XmlElement (*p));

            for (auto* p : keptPlugins)
                combined->addChildElement (new juce::XmlElement (*p));

            for (auto* b : merged->getChildWithTagNameIterator ("BLACKLISTED"))
                combined->addChildElement (new juce::XmlElement (*b));

            for (auto* b : keptBlacklist)
                combined->addChildElement (new juce::XmlElement (*b));

            merged = std::move (combined);
        }
    }

    return KnownPluginListFile::write (file, *merged).wasOk();
}

juce::Array<MPEPluginDescription> CustomKnownPluginList::getTypes() const
{
    const juce::ScopedLock sl (typesLock);
    return types;
}

MPEPluginDescription CustomKnownPluginList::getType (int index) const
{
    const juce::ScopedLock sl (typesLock);
    return juce::isPositiveAndBelow (index, types.size()) ? types.getReference (index) : MPEPluginDescription();
}

int CustomKnownPluginList::getNumTypes() const
{
    const juce::ScopedLock sl (typesLock);
    return types.size();
}

std::unique_ptr<MPEPluginDescription> CustomKnownPluginList::getTypeForFile (const juce::String& file) const
{
    const juce::ScopedLock sl (typesLock);

    for (auto& d : types)
        if (d.fileOrIdentifier == file)
            return std::make_unique<MPEPluginDescription> (d);

    return {};
}

std::unique_ptr<MPEPluginDescription> CustomKnownPluginList::getTypeForIdentifierString (const juce::String& identifier) const
{
    const juce::ScopedLock sl (typesLock);

    for (auto& d : types)
        if (matchesIdentifierString (d, identifier))
            return std::make_unique<MPEPluginDescription> (d);

    return {};
}

bool CustomKnownPluginList::addType (const MPEPluginDescription& description)
{
    const juce::ScopedLock sl (typesLock);

    for (auto& d : types)
    {
        if (d.isDuplicateOf (description))
        {
            d = description;
            return false;
        }
    }

    types.insert (0, description);
    return true;
}

void CustomKnownPluginList::clear()
{
    const juce::ScopedLock sl (typesLock);
    types.clear();
}

void CustomKnownPluginList::addToBlacklist (const juce::String& fileOrIdentifier)
{
    blacklist.addIfNotAlreadyThere (fileOrIdentifier);
}

void CustomKnownPluginList::clearBlacklist()
{
    blacklist.clear();
}

juce::StringArray CustomKnownPluginList::getBlacklist() const
{
    return blacklist;
}

bool CustomKnownPluginList::scanAndAddFile (const juce::String& fileOrIdentifier,
                                            juce::OwnedArray<MPEPluginDescription>& found,
                                            juce::AudioPluginFormat& format)
{
    const juce::ScopedLock sl (scanLock);

    if (getTypeForFile (fileOrIdentifier) != nullptr)
    {
        bool needsRescan = false;

        {
            const juce::ScopedLock tl (typesLock);

            for (auto& d : types)
            {
                if (d.fileOrIdentifier == fileOrIdentifier && d.pluginFormatName == format.getName())
                {
                    if (format.pluginNeedsRescanning (d))
                        needsRescan = true;
                    else
                        found.add (new MPEPluginDescription (d));
                }
            }
        }

        if (! needsRescan)
            return false;
    }

    if (blacklist.contains (fileOrIdentifier))
        return false;

    juce::OwnedArray<juce::PluginDescription> results;

    {
        // The plug-in may take long to examine; other scans may queue meanwhile.
        const juce::ScopedUnlock su (scanLock);

        if (scanner != nullptr)
        {
            if (! scanner->findPluginTypesFor (format, results, fileOrIdentifier))
                addToBlacklist (fileOrIdentifier);
        }
        else
        {
            format.findAllTypesForFile (results, fileOrIdentifier);
        }
    }

    for (auto* r : results)
    {
        MPEPluginDescription d (*r);
        d.doesSupportMPE = true;
        addType (d);
        found.add (new MPEPluginDescription (d));
    }

    if (results.isEmpty())
        return false;

    sortTypes();
    writeMerged();
    return true;
}
