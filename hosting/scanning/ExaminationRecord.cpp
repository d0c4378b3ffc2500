#include "ExaminationRecord.h"
#include "PluginExaminer.h"
#include "foundation/platform/Platform.h"
#include "foundation/serializing/Reflector.h"
#include "hosting/KnownPluginListFile.h"

namespace
{
constexpr const char* recordTag = "EXAMINING";
}

ExaminationRecord::ExaminationRecord (juce::File file)
    : recordFile (std::move (file))
{
}

juce::File ExaminationRecord::getDefaultFile()
{
    return KnownPluginListFile::getDefaultFile().getSiblingFile ("Plugin Scanner.examining");
}

std::optional<ExaminationRecord::Entry> ExaminationRecord::readLeftOver() const
{
    juce::MemoryBlock data;

    // Only a small regular file: a named pipe, a device or a folder in its place gives nothing.
    if (recordFile == juce::File() || Zel::Platform::readRegularFile (recordFile, maxFileSize, data) != Zel::Platform::RegularFileRead::read)
        return std::nullopt;

    const auto text = Zel::Serializing::stringFromUntrustedUtf8 (static_cast<const char*> (data.getData()), data.getSize());

    if (! text.has_value())
        return std::nullopt;

    const auto xml = Zel::Serializing::parseUntrustedXml (*text);

    if (xml == nullptr || ! xml->hasTagName (recordTag))
        return std::nullopt;

    Entry entry { xml->getStringAttribute ("format"), xml->getStringAttribute ("file") };

    if (PluginExaminer::createFormat (entry.formatName) == nullptr || ! juce::File::isAbsolutePath (entry.file))
        return std::nullopt;

    return entry;
}

bool ExaminationRecord::begin (const Entry& examined)
{
    if (recordFile == juce::File() || ! recordFile.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement xml (recordTag);
    xml.setAttribute ("format", examined.formatName);
    xml.setAttribute ("file", examined.file);
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

    // Written in place, not through a temporary file: a write cut short
    // leaves a record that reads as none, never another one.
    juce::FileOutputStream out (recordFile);

    if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed())
        return false;

    return out.writeText (text, false, false, nullptr) && (out.flush(), out.getStatus().wasOk());
}

void ExaminationRecord::end()
{
    if (recordFile != juce::File())
        recordFile.deleteFile();
}
