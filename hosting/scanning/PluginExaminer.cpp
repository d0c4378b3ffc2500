#include "PluginExaminer.h"
#include "foundation/platform/ContainedProcess.h"
#include "foundation/platform/Platform.h"
#include "foundation/serializing/Reflector.h"
#include "hosting/KnownPluginListFile.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace
{
// How often a waiting parent looks at the stop request and the time limit.
constexpr int pollIntervalMs = 20;
// The child's first line, written before the plug-in is loaded: a child that
// said it ran and then ended without a result was ended by the plug-in.
constexpr const char* greeting = "VELTRO-EXAMINER\n";

// The report is one line: the child's element in this form, then a line break.
juce::XmlElement::TextFormat reportFormat()
{
    return juce::XmlElement::TextFormat().singleLine().withoutHeader();
}

enum ChildStatus
{
    describedStatus = 0,
    badArgumentsStatus = 2,
    cannotReportStatus = 3
};

/** The descriptions of a child's report, or nothing when the report is not
    the child's own. The plug-in runs inside the child and can write into the
    channel of its report, so only what the child itself writes is trusted:
    exactly one report after the greeting, one "KNOWNPLUGINS" element on one
    line in the very form the child writes it, every entry a description of
    the examined file in the examined format. A second report (a forgery before
    the child's, or after it), text around it, or a description of another
    file or format is the plug-in's doing.
*/
std::optional<juce::Array<MPEPluginDescription>> readReport (std::string_view bytes, const juce::String& formatName,
                                                             const juce::String& file)
{
    if (bytes.empty() || bytes.back() != '\n' || bytes.find ('\n') != bytes.size() - 1 || bytes.find ('\0') != std::string_view::npos)
        return std::nullopt;

    // The texts come from the plug-in: checked and parsed with the hardened readers.
    const auto line = Zel::Serializing::stringFromUntrustedUtf8 (bytes.data(), bytes.size() - 1);

    if (! line.has_value())
        return std::nullopt;

    const auto xml = Zel::Serializing::parseUntrustedXml (*line);

    if (xml == nullptr || ! xml->hasTagName ("KNOWNPLUGINS") || xml->toString (reportFormat()) != *line)
        return std::nullopt;

    juce::Array<MPEPluginDescription> found;

    for (auto* child : xml->getChildIterator())
    {
        MPEPluginDescription d;

        if (! child->hasTagName ("PLUGIN") || ! pluginDescriptionFromXml (d, *child) || d.fileOrIdentifier != file
            || d.pluginFormatName != formatName)
            return std::nullopt;

        found.add (d);
    }

    return found;
}
} // namespace

PluginExaminer::PluginExaminer (juce::File programToStart, juce::int64 limitMs)
    : program (std::move (programToStart))
    , timeLimitMs (limitMs)
{
}

std::unique_ptr<juce::AudioPluginFormat> PluginExaminer::createFormat (const juce::String& formatName)
{
    if (formatName == "VST")
        return std::make_unique<juce::VSTPluginFormat>();

    if (formatName == "VST3")
        return std::make_unique<juce::VST3PluginFormat>();

    return nullptr;
}

PluginExaminer::Examination PluginExaminer::examine (const juce::String& formatName, const juce::String& file,
                                                     const std::function<bool()>& shouldStop) const
{
    Examination examination;
    Zel::Platform::ContainedProcess child;

    if (! child.start ({ program.getFullPathName(), examineOption, formatName, file }))
    {
        // A shortage that outlasted the child's tries may pass by the next file.
        if (child.wasShortOfResources())
        {
            examination.result = Result::notStarted;
            return examination;
        }

        examination.result = Result::unusable;
        examination.problem = "The scan cannot run: " + child.getStartError();
        return examination;
    }

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + (double) timeLimitMs;

    while (! child.waitForEnd (pollIntervalMs))
    {
        const auto stop = shouldStop != nullptr && shouldStop();

        if (stop || juce::Time::getMillisecondCounterHiRes() > deadline)
        {
            child.kill();
            examination.result = stop ? Result::cancelled : Result::timedOut;
            return examination;
        }
    }

    const auto& output = child.getOutput();
    const std::string_view text (static_cast<const char*> (output.getData()), output.getSize());
    const auto start = text.find (greeting);
    const auto exit = child.getExit();

    if (start == std::string_view::npos)
    {
        // Not a plug-in's doing: the examining program itself did not run.
        examination.result = Result::unusable;
        examination.problem = "The scan cannot run: the program that examines each plug-in file ended without a word ("
                              + (exit.returned ? "exit status " + juce::String (exit.code) : juce::String ("killed by a signal"))
                              + ").";
        return examination;
    }

    if (! exit.returned || exit.code != describedStatus || child.outputOverflowed())
        return examination;

    const auto report = readReport (text.substr (start + std::strlen (greeting)), formatName, file);

    if (! report.has_value())
    {
        examination.result = Result::refused;
        return examination;
    }

    examination.descriptions = *report;
    examination.result = Result::described;
    return examination;
}

int PluginExaminer::runChild (const juce::StringArray& arguments)
{
    Zel::Platform::suppressCrashReports();

    // Taken before any plug-in code runs, so that what the plug-in prints stays out of the report.
    auto report = Zel::Platform::takeStandardOutputForReports();

    if (report == nullptr || ! report->writeText (greeting, false, false, nullptr))
        return cannotReportStatus;

    report->flush();

    if (arguments.size() != 3 || arguments[0] != examineOption)
        return badArgumentsStatus;

    auto format = createFormat (arguments[1]);

    if (format == nullptr)
        return badArgumentsStatus;

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, arguments[2]);

    juce::Array<MPEPluginDescription> descriptions;

    for (auto* d : found)
        descriptions.add (MPEPluginDescription (*d));

    const auto text = KnownPluginListFile::createXml (descriptions, {})->toString (reportFormat()) + "\n";

    if (! report->writeText (text, false, false, nullptr))
        return cannotReportStatus;

    report->flush();
    return describedStatus;
}
