#include "PluginScan.h"
#include "PluginFolderWalk.h"
#include "foundation/platform/Platform.h"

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

// The product's own plug-ins, by the codes their targets are built with.
#if JUCE_VST3_CAN_REPLACE_VST2
#error "The VST3 identity below is that of JUCE plug-ins built with JUCE_VST3_CAN_REPLACE_VST2=0"
#endif

constexpr juce::uint32 fourCharCode (const char (&code)[5])
{
    return ((juce::uint32) (juce::uint8) code[0] << 24) | ((juce::uint32) (juce::uint8) code[1] << 16)
         | ((juce::uint32) (juce::uint8) code[2] << 8) | (juce::uint32) (juce::uint8) code[3];
}

// JUCE's VST3 component class ID is these two words, the maker's code and the
// plug-in's code; its host gives a plug-in the hash of the four words as unique ID.
constexpr int vst3UniqueId (juce::uint32 makerCode, juce::uint32 pluginCode)
{
    const juce::uint32 words[] = { 0xABCDEF01, 0x9182FAEB, makerCode, pluginCode };
    juce::uint32 hash = 0;

    for (auto w : words)
        hash = hash * 31 + w;

    return (int) hash;
}

struct OwnIdentity
{
    const char* formatName;
    int uniqueId;
};

constexpr auto makerCode = fourCharCode (VELTRO_OWN_MANUFACTURER_CODE);
constexpr auto productCode = fourCharCode (VELTRO_OWN_PLUGIN_CODE);
constexpr auto editionCode = fourCharCode (VELTRO_OWN_MFX_PLUGIN_CODE);

// A JUCE VST2's unique ID is its plug-in code.
constexpr OwnIdentity ownIdentities[] = {
    { "VST", (int) productCode },
    { "VST", (int) editionCode },
    { "VST3", vst3UniqueId (makerCode, productCode) },
    { "VST3", vst3UniqueId (makerCode, editionCode) },
};

// A file that changes while it is examined is examined again, at most this
// often in all; one that changes every time is left out as unreadable.
constexpr int maxExaminations = 3;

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

juce::int64 PluginScan::timeLimitMsFromArgument (const juce::String& seconds)
{
    const auto digits = seconds.trim();

    if (digits.isEmpty() || ! digits.containsOnly ("0123456789"))
        return defaultTimeLimitMs;

    const auto significant = digits.trimCharactersAtStart ("0");

    if (significant.isEmpty())
        return defaultTimeLimitMs;

    // More digits than any allowed value has: too large, and past what int64 parsing holds.
    if (significant.length() > 12)
        return maxTimeLimitMs;

    return juce::jmin (significant.getLargeIntValue(), maxTimeLimitMs / 1000) * 1000;
}

juce::Array<juce::File> PluginScan::getSearchPath (const juce::String& formatName)
{
    juce::StringArray folders;

    for (auto& f : formats)
    {
        if (formatName != f.formatName)
            continue;

        // The variable's folders first; separated by ";" (and ":" outside Windows).
        auto fromVariable = juce::SystemStats::getEnvironmentVariable (f.pathVariable, {});
#if ! JUCE_WINDOWS
        fromVariable = fromVariable.replaceCharacter (':', ';');
#endif
        folders.addTokens (fromVariable, ";", {});

        // JUCE's defaults as their text (a File made of a relative path would lie
        // under the working directory); on Linux they hold VST_PATH when it is set.
        if (auto format = PluginExaminer::createFormat (formatName))
            folders.addTokens (format->getDefaultLocationsToSearch().toString(), ";", "\"");
    }

    juce::Array<juce::File> path;

    for (auto folder : folders)
    {
        folder = folder.trim().unquoted();

        if (folder.isNotEmpty() && juce::File::isAbsolutePath (folder))
            path.addIfNotAlreadyThere (juce::File (folder));
    }

    return path;
}

PluginScan::Search PluginScan::findTargets (const std::function<bool()>& shouldStop)
{
    Search search;

    for (auto& f : formats)
    {
        auto format = PluginExaminer::createFormat (f.formatName);
        PluginFolderWalk walk (*format, shouldStop);

        for (auto& folder : getSearchPath (f.formatName))
            walk.walk (folder);

        if (walk.wasStopped())
        {
            search.cancelled = true;
            return search;
        }

        auto files = walk.getFiles();
        files.sort (false);

        for (auto& file : files)
            search.targets.push_back ({ f.formatName, file });

        search.unreadable.addArray (walk.getUnreadable());
    }

    search.unreadable.removeDuplicates (false);
    search.unreadable.sort (false);
    return search;
}

bool PluginScan::isOwnPlugin (const juce::PluginDescription& d)
{
    for (auto& own : ownIdentities)
        if (d.pluginFormatName == own.formatName && d.uniqueId == own.uniqueId)
            return true;

    return false;
}

void PluginScan::keepEarlierTicks (juce::Array<MPEPluginDescription>& instruments,
                                   const juce::Array<MPEPluginDescription>& earlier)
{
    for (auto& d : instruments)
    {
        d.doesSupportMPE = true;

        for (auto& e : earlier)
        {
            if (e.pluginFormatName == d.pluginFormatName && e.fileOrIdentifier == d.fileOrIdentifier && e.uniqueId == d.uniqueId)
            {
                d.doesSupportMPE = e.doesSupportMPE;
                break;
            }
        }
    }
}

PluginScan::Outcome PluginScan::run (const Search& search, const Progress& progress,
                                     const std::function<bool()>& shouldStop) const
{
    Outcome outcome;
    outcome.unreadable = search.unreadable;
    const auto& targets = search.targets;
    const PluginExaminer examiner (settings.program, settings.timeLimitMs);
    const auto total = (int) targets.size();
    ExaminationRecord record (settings.examinationRecord);
    // The file that ended the last scan is left out, as a DAW's scanner does, so that every scan does not end there.
    const auto endedLastScan = record.readLeftOver();

    for (int i = 0; i < total; ++i)
    {
        const auto& target = targets[(size_t) i];

        if (progress != nullptr)
            progress (i, total, target.file);

        if (endedLastScan == ExaminationRecord::Entry { target.formatName, target.file })
        {
            outcome.blacklisted.addIfNotAlreadyThere (target.file);
            outcome.endedLastScan.addIfNotAlreadyThere (target.file);
            continue;
        }

        record.begin ({ target.formatName, target.file });
        auto steady = examineSteadily (examiner, target, shouldStop);
        record.end();

        // Not examined: named, so that an instrument listed before does not vanish without a word.
        if (! steady.has_value())
        {
            outcome.unreadable.addIfNotAlreadyThere (target.file);
            continue;
        }

        auto& examination = *steady;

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

        // Not the plug-in's fault either, but no reason to give up the scan.
        if (examination.result == PluginExaminer::Result::notStarted)
        {
            outcome.leftOutForNow.addIfNotAlreadyThere (target.file);
            continue;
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

    // A record naming none of these files has done its work.
    record.end();
    std::sort (outcome.instruments.begin(), outcome.instruments.end(), comesBefore);
    outcome.blacklisted.sort (false);
    outcome.endedLastScan.sort (false);
    outcome.unreadable.sort (false);
    outcome.leftOutForNow.sort (false);
    return outcome;
}

std::optional<PluginExaminer::Examination> PluginScan::examineSteadily (const PluginExaminer& examiner, const Target& target,
                                                                        const std::function<bool()>& shouldStop)
{
    const juce::File file (target.file);

    for (int i = 0; i < maxExaminations; ++i)
    {
        const auto before = Zel::Platform::getFileVersion (file);

        // Unreadable since the search (its folder closed meanwhile, say): nothing to examine.
        if (before.isEmpty() || ! Zel::Platform::canRead (file))
            return std::nullopt;

        auto examination = examiner.examine (target.formatName, target.file, shouldStop);

        // What the child described is this version of the file only if none other took its place meanwhile.
        if (examination.result == PluginExaminer::Result::cancelled || examination.result == PluginExaminer::Result::unusable
            || examination.result == PluginExaminer::Result::notStarted || Zel::Platform::getFileVersion (file) == before)
            return examination;
    }

    return std::nullopt;
}
