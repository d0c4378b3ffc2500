/*
 * Holds the MPE-capable instruments read from the scanner's known-plugins file and writes changes
 * back merged with the rest of that file. reloadIfChanged reads the file only when its
 * modification time or size differs from the last one examined, and records the outcome in status.
 * loadFrom rebuilds the type array from the XML without duplicates, sorts it by name and notifies
 * listChanged. scanAndAddFile examines one plug-in with scanLock released, adds what it finds and
 * writes the merged file. typesLock guards the array throughout.
 */
#include "CustomKnownPluginList.h"
#include "KnownPluginListFile.h"
#include "foundation/platform/Platform.h"
#include "foundation/serializing/Reflector.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

CustomKnownPluginList::CustomKnownPluginList (const juce::File& overrideFile)
    : listFileOverride (overrideFile)
{
    // The first reload runs later through handleAsyncUpdate, so construction reads no file.
    triggerAsyncUpdate();
}

CustomKnownPluginList::~CustomKnownPluginList()
{
    // Listeners go and any pending reload is cancelled first, so no reload or notification runs on
    // a list being destroyed.
    listChanged.detachAll();
    cancelPendingUpdate();
}

juce::PropertiesFile::Options CustomKnownPluginList::getPropertiesOptions (bool readOnly)
{
    return KnownPluginListFile::getOptions (readOnly);
}

juce::File CustomKnownPluginList::getListFile() const
{
    // A default-constructed File means no override.
    if (listFileOverride != juce::File())
        return listFileOverride;

    return KnownPluginListFile::getDefaultFile();
}

void CustomKnownPluginList::handleAsyncUpdate()
{
    reloadIfChanged();
}

bool CustomKnownPluginList::reloadIfChanged()
{
    const juce::ScopedLock sl (fileLock);

    const auto file = getListFile();

    // A missing file leaves the loaded entries as they are; only status changes.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        status = noListFile;
        return false;
    }

    // Read again only when the file changed: the scanner always replaces it
    // whole, so a new time or size marks every new list.
    const FileSignature signature { Zel::Platform::getFileModificationTimeMs (file), file.getSize() };

    // Same time and size as last examined: nothing is read and status is left as it is.
    if (signature == lastExamined)
        return false;

    auto contents = KnownPluginListFile::read (file);

    // Locked or unreadable just now: tried again on the next call.
    if (! contents.wasRead)
    {
        // After an earlier result, a failed read keeps that status; only a first examination
        // becomes noListFile.
        if (status == neverExamined)
            status = noListFile;

        return false;
    }

    // Stored only after a successful read, so a locked file is retried but a refused one is not
    // read again until it changes.
    lastExamined = signature;

    // A refused file is no list: the user is asked to scan, and a scan replaces
    // it. The entries read before stay, as when the file is deleted.
    if (! contents.accepted)
    {
        status = noListFile;
        return false;
    }

    // Listeners called from loadFrom see beingRead; status reaches listRead only after they
    // return.
    status = beingRead;
    loadFrom (contents.knownPlugins.get());
    fileTime = signature.modificationTime;
    status = listRead;
    return true;
}

void CustomKnownPluginList::loadFromSettings()
{
    // Reads unconditionally and touches neither status nor the stored signature.
    const auto contents = KnownPluginListFile::read (getListFile());

    if (contents.accepted)
        loadFrom (contents.knownPlugins.get());
}

void CustomKnownPluginList::loadFrom (const juce::XmlElement* knownPlugins)
{
    // With null XML the array and blacklist stay, but the array is still sorted and listeners
    // notified.
    if (knownPlugins != nullptr)
    {
        // The list as one entry per duplicate set (the later entry's fields
        // where the file repeats one), placed where its first entry was:
        // found through a map, so that a long list costs n log n, not n².
        using Key = std::tuple<juce::String, int, int>;
        std::map<Key, size_t> positions;
        std::vector<MPEPluginDescription> entries;

        // A root with another tag gives no entries, so the array and blacklist are emptied.
        if (knownPlugins->getTagName().equalsIgnoreCase ("KNOWNPLUGINS"))
        {
            for (auto* child : knownPlugins->getChildIterator())
            {
                if (child->hasTagName ("BLACKLISTED"))
                    continue;

                MPEPluginDescription d;

                // Unparsable entries and instruments without MPE support are left out.
                if (! pluginDescriptionFromXml (d, *child) || ! d.doesSupportMPE)
                    continue;

                // Example: entries A, B, A' give A at 0 and B at 1, then A' overwrites slot 0,
                // leaving [A', B] before the reverse.
                const auto [where, isNew] = positions.try_emplace (Key { d.fileOrIdentifier, d.deprecatedUid, d.uniqueId }, entries.size());

                if (isNew)
                    entries.push_back (d);
                else
                    entries[where->second] = d;
            }
        }

        // Each entry went to the front as it was read: the file's order reversed.
        std::reverse (entries.begin(), entries.end());

        {
            const juce::ScopedLock tl (typesLock);
            // clearQuick keeps the storage, which is then sized for the new entries.
            types.clearQuick();
            types.ensureStorageAllocated ((int) entries.size());

            for (auto& d : entries)
                types.add (std::move (d));
        }

        // Loading empties the blacklist; writeMerged keeps the file's own blacklist entries.
        blacklist.clear();
    }

    // Stable, so equal names keep the reversed file order.
    sortTypes();
    listChanged.callAll();
}

void CustomKnownPluginList::sortTypes()
{
    const juce::ScopedLock sl (typesLock);
    // Natural, case-insensitive: "Synth 2" sorts before "Synth 10".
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
    // Only success is reported; the Result's message is dropped.
    return writeMerged().wasOk();
}

juce::Result CustomKnownPluginList::writeMerged()
{
    const auto file = getListFile();
    // Written as is when the file is missing, unreadable or has another root tag.
    auto merged = createXml();

    // Keep what the scanner wrote that this list does not hold: instruments
    // without MPE support and its blacklist. A refused file is no list and is replaced.
    if (auto existing = KnownPluginListFile::read (file).knownPlugins)
    {
        if (existing->getTagName().equalsIgnoreCase ("KNOWNPLUGINS"))
        {
            const auto ours = getTypes();
            juce::StringArray listed;

            // This list's ids go first, so a file entry with the same id, or a repeated one, is
            // not kept again.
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

                // File entries that do not parse are dropped from the written file.
                if (! pluginDescriptionFromXml (d, *child))
                    continue;

                // A file entry that one of ours duplicates is replaced by ours.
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

    return KnownPluginListFile::write (file, *merged);
}

juce::Array<MPEPluginDescription> CustomKnownPluginList::getTypes() const
{
    const juce::ScopedLock sl (typesLock);
    return types;
}

MPEPluginDescription CustomKnownPluginList::getType (int index) const
{
    const juce::ScopedLock sl (typesLock);
    // Any index out of range, negative included, gives a default description.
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

    // First match by exact file or identifier, in any format.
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
        // A duplicate is replaced in place and false returned; a new entry goes to the front,
        // unsorted until sortTypes.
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
    // Only the types are cleared; the blacklist stays.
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
                                            juce::AudioPluginFormat& format,
                                            juce::Result& written)
{
    const juce::ScopedLock sl (scanLock);
    written = juce::Result::ok();

    // A known file returns its stored descriptions of this format without scanning unless one
    // needs a rescan; known only in another format, it returns false with nothing found.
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

        // With a scanner, a failed examination blacklists the file; the format's own search
        // blacklists nothing.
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
        // found gets each description whether addType added or replaced it.
        d.doesSupportMPE = true;
        addType (d);
        found.add (new MPEPluginDescription (d));
    }

    // Nothing found: no sort, no write, and written stays ok.
    if (results.isEmpty())
        return false;

    sortTypes();
    // The return value says only that something was found; the write's outcome goes to written.
    written = writeMerged();
    return true;
}
