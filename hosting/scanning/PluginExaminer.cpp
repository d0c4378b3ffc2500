#include "PluginExaminer.h"
#include "foundation/platform/Platform.h"
#include "foundation/serializing/Reflector.h"
#include "hosting/KnownPluginListFile.h"

namespace
{
// How often a waiting parent looks at its child and at the stop request.
constexpr int pollIntervalMs = 20;
// A killed child is gone at once; this only bounds the wait for it.
constexpr int reapLimitMs = 5000;
// Far above what a plug-in file's descriptions take.
constexpr juce::int64 maxResultFileSize = 16 * 1024 * 1024;

juce::Array<MPEPluginDescription> readResult (const juce::File& file, bool& ok)
{
    ok = false;
    juce::Array<MPEPluginDescription> found;

    if (! file.existsAsFile() || file.getSize() > maxResultFileSize)
        return found;

    // The texts come from the plug-in: parsed with the hardened reader.
    auto xml = Zel::Serializing::parseUntrustedXml (file.loadFileAsString());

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

PluginExaminer::PluginExaminer (juce::File programToStart, int limitMs)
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
    juce::TemporaryFile resultFile ("xml");
    juce::ChildProcess child;

    // The plug-in's own printing goes nowhere (no stream flags).
    if (! child.start (juce::StringArray { program.getFullPathName(), examineOption, formatName, file,
                                           resultFile.getFile().getFullPathName() },
                       0))
        return examination;

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeLimitMs;

    while (child.isRunning())
    {
        const auto stop = shouldStop != nullptr && shouldStop();

        if (stop || juce::Time::getMillisecondCounterHiRes() > deadline)
        {
            child.kill();
            child.waitForProcessToFinish (reapLimitMs);
            examination.result = stop ? Result::cancelled : Result::timedOut;
            return examination;
        }

        child.waitForProcessToFinish (pollIntervalMs);
    }

    // A child that crashed wrote no complete result (it writes only at its end).
    bool ok = false;
    examination.descriptions = readResult (resultFile.getFile(), ok);
    examination.result = ok ? Result::described : Result::failed;
    return examination;
}

int PluginExaminer::runChild (const juce::StringArray& arguments)
{
    Zel::Platform::suppressCrashReports();

    if (arguments.size() != 4 || arguments[0] != examineOption)
        return 2;

    auto format = createFormat (arguments[1]);

    if (format == nullptr)
        return 2;

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, arguments[2]);

    juce::Array<MPEPluginDescription> descriptions;

    for (auto* d : found)
        descriptions.add (MPEPluginDescription (*d));

    // Written whole (a temporary file renamed), so a parent never reads half of it.
    const auto written = KnownPluginListFile::createXml (descriptions, {})->writeTo (juce::File (arguments[3]));
    return written ? 0 : 1;
}
