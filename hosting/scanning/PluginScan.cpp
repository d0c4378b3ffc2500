#include "PluginScan.h"

#include <algorithm>

namespace
{
struct FormatFolders
{
    const char* formatName;
    const char* pathVariable;
};

// VST2 first: each format's files are listed in this order.
constexpr FormatFolders formats[] = {
    { "VST", "VST_PATH" },
    { "VST3", "VST3_PATH" },
};

bool comesBefore (const MPEPluginDescription& a, const MPEPluginDescription& b)
{
    if (const auto byName = a.name.compareNatural (b.name, false); byName != 0)
        return byName < 0;

    if (a.pluginFormatName != b.pluginFormatName)
        return a.pluginFormatName < b.pluginFormatName;

    if (a.fileOrIdentifier != b.fileOrIdentifier)
        return a.fileOrIdentifier < b.fileOrIdentifier;

    return a.uniqueId < b.uniqueId;
}
} // namespace

PluginScan::PluginScan (Settings s)
    : settings (std::move (s))
{
}

juce::FileSearchPath PluginScan::getSearchPath (const juce::String& formatName)
{
    juce::FileSearchPath path;

    for (auto& f : formats)
    {
        if (formatName != f.formatName)
            continue;

        // The variable's folders first; separated by ";" (and ":" outside Windows).
        auto folders = juce::SystemStats::getEnvironmentVariable (f.pathVariable, {});
#if ! JUCE_WINDOWS
        folders = folders.replaceCharacter (':', ';');
#endif
        for (auto& folder : juce::StringArray::fromTokens (folders, ";", {}))
            if (juce::File::isAbsolutePath (folder.trim()))
                path.addIfNotAlreadyThere (juce::File (folder.trim()));

        if (auto format = PluginExaminer::createFormat (formatName))
        {
            const auto defaults = format->getDefaultLocationsToSearch();

            for (int i = 0; i < defaults.getNumPaths(); ++i)
                path.addIfNotAlreadyThere (defaults[i]);
        }
    }

    return path;
}

std::vector<PluginScan::Target> PluginScan::findTargets()
{
    std::vector<Target> targets;

    for (auto& f : formats)
    {
        auto format = PluginExaminer::createFormat (f.formatName);

        // Only the file names are looked at here; nothing is loaded.
        auto files = format->searchPathsForPlugins (getSearchPath (f.formatName), true, false);
        files.sort (false);

        for (auto& file : files)
            targets.push_back ({ f.formatName, file });
    }

    return targets;
}

bool PluginScan::isOwnPlugin (const juce::PluginDescription& d) const
{
    return d.manufacturerName == settings.ownCompany && settings.ownPluginNames.contains (d.name);
}

PluginScan::Outcome PluginScan::run (const std::vector<Target>& targets, const Progress& progress,
                                     const std::function<bool()>& shouldStop) const
{
    Outcome outcome;
    const PluginExaminer examiner (settings.program, settings.timeLimitMs);
    const auto total = (int) targets.size();

    for (int i = 0; i < total; ++i)
    {
        const auto& target = targets[(size_t) i];

        if (progress != nullptr)
            progress (i, total, target.file);

        auto examination = examiner.examine (target.formatName, target.file, shouldStop);

        if (examination.result == PluginExaminer::Result::cancelled)
        {
            outcome.cancelled = true;
            return outcome;
        }

        // Not the plug-in's fault: blacklisting it would be wrong, and so would any list.
        if (examination.result == PluginExaminer::Result::unusable)
        {
            Outcome failed;
            failed.problem = examination.problem;
            return failed;
        }

        if (examination.result != PluginExaminer::Result::described)
        {
            outcome.blacklisted.addIfNotAlreadyThere (target.file);
            continue;
        }

        for (auto& d : examination.descriptions)
        {
            if (! d.isInstrument || isOwnPlugin (d))
                continue;

            d.doesSupportMPE = true;
            // The info is that of this version of the file: the same on every
            // scan, where the time of the scan would change the list each time.
            d.lastInfoUpdateTime = d.lastFileModTime;
            outcome.instruments.add (d);
        }
    }

    std::sort (outcome.instruments.begin(), outcome.instruments.end(), comesBefore);
    outcome.blacklisted.sort (false);
    return outcome;
}
