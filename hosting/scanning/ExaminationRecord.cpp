/*
 * Keeps, in a held file beside the plug-in list, the entry a scan is examining, and collects the
 * entries that ended scans left behind. takeLeftOvers holds every unheld record it finds and
 * returns the valid distinct entries; begin makes this scan's own record on first use and writes
 * the entry, and end overwrites it with a record naming nothing. finish removes the own record and
 * the left-overs; the destructor removes only the own record, so left-overs survive a scan that
 * stops early.
 */
#include "ExaminationRecord.h"
#include "PluginExaminer.h"
#include "foundation/platform/HeldFile.h"
#include "foundation/serializing/Reflector.h"
#include "hosting/KnownPluginListFile.h"

namespace
{
constexpr const char* recordTag = "EXAMINING";

// A null entry gives a bare element, which entryOf rejects because its empty format name has no
// format.
juce::String recordText (const ExaminationRecord::Entry* examined)
{
    juce::XmlElement xml (recordTag);

    if (examined != nullptr)
    {
        xml.setAttribute ("format", examined->formatName);
        xml.setAttribute ("file", examined->file);
    }

    return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

/** The entry a record's bytes name, if they are a record naming one. */
std::optional<ExaminationRecord::Entry> entryOf (const juce::MemoryBlock& data)
{
    // Bytes that are not valid UTF-8 name no entry.
    const auto text = Zel::Serializing::stringFromUntrustedUtf8 (static_cast<const char*> (data.getData()), data.getSize());

    if (! text.has_value())
        return std::nullopt;

    const auto xml = Zel::Serializing::parseUntrustedXml (*text);

    if (xml == nullptr || ! xml->hasTagName (recordTag))
        return std::nullopt;

    ExaminationRecord::Entry entry { xml->getStringAttribute ("format"), xml->getStringAttribute ("file") };

    // The format must be one createFormat knows, and the file path absolute.
    if (PluginExaminer::createFormat (entry.formatName) == nullptr || ! juce::File::isAbsolutePath (entry.file))
        return std::nullopt;

    return entry;
}
} // namespace

ExaminationRecord::ExaminationRecord (juce::File file)
    : firstFile (std::move (file))
{
}

ExaminationRecord::~ExaminationRecord()
{
    if (own != nullptr)
        own->remove();
}

juce::File ExaminationRecord::getDefaultFile()
{
    return KnownPluginListFile::getDefaultFile().getSiblingFile ("Plugin Scanner.examining");
}

juce::StringArray ExaminationRecord::getRecordNames() const
{
    juce::StringArray names;

    // juce::File() means no records at all, so nothing is read or written.
    if (firstFile == juce::File())
        return names;

    names.add (firstFile.getFileName());

    // For "Plugin Scanner.examining" this adds "Plugin Scanner 2.examining" up to "Plugin Scanner
    // 64.examining".
    for (int i = 2; i <= maxRecords; ++i)
        names.add (firstFile.getFileNameWithoutExtension() + " " + juce::String (i) + firstFile.getFileExtension());

    return names;
}

std::vector<ExaminationRecord::Entry> ExaminationRecord::takeLeftOvers()
{
    std::vector<Entry> entries;
    const auto folder = firstFile.getParentDirectory();

    for (auto& name : getRecordNames())
    {
        // Held: a running scan's own. Not a regular file (a link, a pipe, a folder): never a record.
        auto record = Zel::Platform::HeldFile::take (folder.getChildFile (name));

        if (record == nullptr)
            continue;

        juce::MemoryBlock data;
        // Reading is capped at maxFileSize, so an oversized file cannot be read into memory whole.
        const auto read = record->readContent (maxFileSize, data);

        // Empty: a scan that is making its record this moment, and holds it next.
        if (read == Zel::Platform::RegularFileRead::read && data.isEmpty())
            continue;

        // The same entry in two records is returned once.
        if (read == Zel::Platform::RegularFileRead::read)
            if (const auto entry = entryOf (data); entry.has_value() && std::find (entries.begin(), entries.end(), *entry) == entries.end())
                entries.push_back (*entry);

        // Every taken record stays held, whether or not it named anything, so finish removes
        // unreadable ones too.
        leftOvers.push_back (std::move (record));
    }

    return entries;
}

bool ExaminationRecord::write (const juce::String& text)
{
    if (own == nullptr)
        return false;

    const auto bytes = text.toStdString();
    // Written through the held handle, never by reopening the path.
    return own->replaceContent (bytes.data(), bytes.size());
}

bool ExaminationRecord::begin (const Entry& examined)
{
    // The record is made on the first begin only; if the folder cannot be made, own stays null and
    // write returns false.
    if (own == nullptr && firstFile != juce::File() && firstFile.getParentDirectory().createDirectory())
        own = Zel::Platform::HeldFile::create (firstFile.getParentDirectory(), getRecordNames());

    return write (recordText (&examined));
}

void ExaminationRecord::end()
{
    // A record that names nothing, rather than none: a scan ended between two
    // files leaves a record that the next one removes.
    write (recordText (nullptr));
}

void ExaminationRecord::finish()
{
    // Unlike the destructor, finish also removes the left-overs, which this scan has now examined.
    if (own != nullptr)
        own->remove();

    own.reset();

    for (auto& record : leftOvers)
        record->remove();

    leftOvers.clear();
}
