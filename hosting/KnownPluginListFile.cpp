#include "KnownPluginListFile.h"
#include "foundation/platform/FolderLock.h"
#include "foundation/platform/Platform.h"
#include "foundation/serializing/Reflector.h"

namespace KnownPluginListFile
{

namespace
{
// Writers hold the folder for milliseconds; one that waits longer writes without tidying up.
constexpr int folderLockTimeoutMs = 10000;

/** The temporary files that killed writes left beside the list: JUCE names
    them "<list name>_temp<hex digits><extension>".
*/
void removeLeftoverTemporaryFiles (const juce::File& listFile)
{
    const auto prefix = listFile.getFileNameWithoutExtension() + "_temp";
    const auto extension = listFile.getFileExtension();

    for (auto& f : listFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*"))
    {
        const auto name = f.getFileName();

        if (! name.startsWith (prefix) || ! name.endsWith (extension))
            continue;

        const auto middle = name.substring (prefix.length(), name.length() - extension.length());

        if (middle.isNotEmpty() && middle.containsOnly ("0123456789abcdefABCDEF"))
            f.deleteFile();
    }
}
} // namespace

juce::PropertiesFile::Options getOptions (bool readOnly)
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Plugin Scanner";
    o.filenameSuffix = "settings";
    o.folderName = "Tessaro/Veltro Chords";
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.doNotSave = readOnly;
    o.millisecondsBeforeSaving = 3000;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.processLock = nullptr;
    return o;
}

juce::File getDefaultFile()
{
    return getOptions (true).getDefaultFile();
}

std::unique_ptr<juce::XmlElement> createXml (const juce::Array<MPEPluginDescription>& plugins,
                                             const juce::StringArray& blacklist)
{
    auto e = std::make_unique<juce::XmlElement> ("KNOWNPLUGINS");

    for (auto& d : plugins)
        e->addChildElement (pluginDescriptionToXml (d).release());

    for (auto& b : blacklist)
        e->createNewChildElement ("BLACKLISTED")->setAttribute ("id", b);

    return e;
}

Contents read (const juce::File& listFile)
{
    Contents contents;
    juce::MemoryBlock data;

    // Only a regular file, opened without waiting and read no further than the
    // limit: a named pipe or a device in its place must not hold the caller.
    switch (Zel::Platform::readRegularFile (listFile, maxFileSize, data))
    {
        case Zel::Platform::RegularFileRead::notOpened:
            return contents;

        case Zel::Platform::RegularFileRead::notRegular:
        case Zel::Platform::RegularFileRead::tooLarge:
            contents.wasRead = true;
            return contents;

        case Zel::Platform::RegularFileRead::read:
            break;
    }

    contents.wasRead = true;

    const auto text = Zel::Serializing::stringFromUntrustedUtf8 (static_cast<const char*> (data.getData()), data.getSize());

    if (! text.has_value() || text->isEmpty())
        return contents;

    auto document = Zel::Serializing::parseUntrustedXml (*text);

    // What juce::PropertiesFile accepts as its XML form.
    if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
        return contents;

    contents.accepted = true;

    // As in juce::PropertiesFile, the last value of a key counts: a child element, else the "val" attribute.
    juce::XmlElement* value = nullptr;

    for (auto* e : document->getChildWithTagNameIterator ("VALUE"))
        if (e->getStringAttribute ("name") == listKey)
            value = e;

    if (value == nullptr)
        return contents;

    if (auto* element = value->getFirstChildElement())
    {
        // Text there is a value that is not XML.
        if (! element->isTextElement())
        {
            value->removeChildElement (element, false);
            contents.knownPlugins.reset (element);
        }
    }
    else
    {
        contents.knownPlugins = Zel::Serializing::parseUntrustedXml (value->getStringAttribute ("val"));
    }

    return contents;
}

juce::Array<MPEPluginDescription> readPlugins (const juce::File& listFile)
{
    juce::Array<MPEPluginDescription> plugins;
    const auto contents = read (listFile);

    if (contents.knownPlugins == nullptr || ! contents.knownPlugins->getTagName().equalsIgnoreCase ("KNOWNPLUGINS"))
        return plugins;

    for (auto* child : contents.knownPlugins->getChildIterator())
    {
        MPEPluginDescription d;

        if (pluginDescriptionFromXml (d, *child))
            plugins.add (d);
    }

    return plugins;
}

juce::Result write (const juce::File& listFile, const juce::XmlElement& knownPlugins)
{
    // The document that juce::PropertiesFile writes for this one key.
    juce::XmlElement document ("PROPERTIES");
    auto* value = document.createNewChildElement ("VALUE");
    value->setAttribute ("name", listKey);
    value->addChildElement (new juce::XmlElement (knownPlugins));

    const auto folder = listFile.getParentDirectory();

    if (listFile.getFullPathName().isEmpty() || listFile.isDirectory())
        return juce::Result::fail ("There is no place for the plug-in list (\"" + listFile.getFullPathName() + "\").");

    // A list that the plug-in would refuse to read is no list: the earlier one stays.
    if (const auto size = (juce::int64) document.toString().getNumBytesAsUTF8(); size > maxFileSize)
        return juce::Result::fail ("The plug-in list would take " + juce::File::descriptionOfSizeInBytes (size)
                                   + ", more than the " + juce::File::descriptionOfSizeInBytes (maxFileSize)
                                   + " that Veltro Chords reads, so it was not saved. The earlier list is unchanged.");

    if (! folder.createDirectory())
        return juce::Result::fail ("The folder \"" + folder.getFullPathName() + "\" cannot be created, so the plug-in list was not saved.");

    // Held so that no other writer's temporary file is taken for a leftover.
    const Zel::Platform::FolderLock lock (folder, folderLockTimeoutMs);

    // writeTo fills a temporary file beside the list and renames it over the
    // list only once it is complete; a failure deletes the temporary file.
    if (! document.writeTo (listFile, {}))
        return juce::Result::fail ("The folder \"" + folder.getFullPathName() + "\" cannot be written to, so the plug-in list was not saved. The earlier list is unchanged.");

    if (lock.isLocked())
        removeLeftoverTemporaryFiles (listFile);

    return juce::Result::ok();
}

} // namespace KnownPluginListFile
