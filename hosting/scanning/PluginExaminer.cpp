#include "PluginExaminer.h"
#include "foundation/platform/ContainedProcess.h"
#include "foundation/platform/Platform.h"
#include "foundation/serializing/Reflector.h"
#include "hosting/KnownPluginListFile.h"

namespace
{
// How often a waiting parent looks at the stop request and the time limit.
constexpr int pollIntervalMs = 20;
// The child's first line, written before the plug-in is loaded: a child that
// said it ran and then ended without a result was ended by the plug-in.
constexpr const char* greeting = "VELTRO-EXAMINER\n";

enum ChildStatus
{
    describedStatus = 0,
    badArgumentsStatus = 2,
    cannotReportStatus = 3
};

juce::Array<MPEPluginDescription> readResult (const juce::String& text, bool& ok)
{
    ok = false;
    juce::Array<MPEPluginDescription> found;

    // The texts come from the plug-in: parsed with the hardened reader.
    auto xml = Zel::Serializing::parseUntrustedXml (text);

    if (xml == nullptr || ! xml->hasTagName ("KNOWNPLUGINS"))
        return found;

    for (auto* child : xml->getChildWithTagNameIterator ("PLUGIN"))
    {
        MPEPluginDescription d;

        if (pluginDescriptionFromXml (d, *child))
            found.add (d);
    }

    ok = true;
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
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (output.getData()), (int) output.getSize());
    const auto start = text.indexOf (greeting);
    const auto exit = child.getExit();

    if (start < 0)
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

    bool ok = false;
    examination.descriptions = readResult (text.substring (start + (int) strlen (greeting)), ok);
    examination.result = ok ? Result::described : Result::failed;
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

    const auto text = KnownPluginListFile::createXml (descriptions, {})
                          ->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

    if (! report->writeText (text, false, false, nullptr))
        return cannotReportStatus;

    report->flush();
    return describedStatus;
}
