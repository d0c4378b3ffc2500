#pragma once

#include "ExaminationRecord.h"
#include "PluginExaminer.h"

#include <atomic>
#include <optional>
#include <vector>

/** A whole scan: the plug-in files of the usual VST2 and VST3 folders (JUCE's
    default search locations of each format, and the folders of VST_PATH and
    VST3_PATH where set), each examined in a child process. What it keeps are
    the instruments, except this product's own plug-ins, and the files that
    crashed or hung, which are blacklisted. The result is in a fixed order, so
    that scanning the same files again gives the same list.
*/
class PluginScan
{
public:
    /** Long enough for a large instrument's first load; a hung one costs this much. */
    static constexpr juce::int64 defaultTimeLimitMs = 20 * 1000;
    /** A week: a longer limit is as good as none, and stays far from any overflow. */
    static constexpr juce::int64 maxTimeLimitMs = 7 * 24 * 3600 * (juce::int64) 1000;

    struct Settings
    {
        juce::File program;      ///< the scanner program, started once per file
        juce::int64 timeLimitMs = defaultTimeLimitMs; ///< how long one file may take
        /** Where the file under examination is recorded while it is examined
            (ExaminationRecord); juce::File() for nowhere.
        */
        juce::File examinationRecord;
    };

    /** The time limit that the text of a "--time-limit" value gives, in
        milliseconds: whole seconds above 0, a larger value than maxTimeLimitMs
        (however many digits) counting as that; anything else (nothing, 0, a
        sign, a fraction, words) gives defaultTimeLimitMs.
    */
    static juce::int64 timeLimitMsFromArgument (const juce::String& seconds);

    /** One file to examine. */
    struct Target
    {
        juce::String formatName; ///< "VST" or "VST3"
        juce::String file;
    };

    /** What a search of the folders found. */
    struct Search
    {
        /** Every plug-in file of both formats, VST2 first, each format's files
            sorted; each real file once, under the first path that led to it.
        */
        std::vector<Target> targets;
        /** Plug-in files and folders that could not be read, or whose names
            the system cannot give as text, sorted; none of them is examined.
        */
        juce::StringArray unreadable;
        bool cancelled = false;
    };

    struct Outcome
    {
        /** Instruments sorted by name, then format, then file; every one marked as supporting MPE. */
        juce::Array<MPEPluginDescription> instruments;
        /** Files that crashed or hung, or whose report was not their examiner's own, sorted; those of endedLastScan included. */
        juce::StringArray blacklisted;
        /** Files that the last scan was examining when it was ended (it left
            its examination record behind), sorted; not examined again this
            time, but blacklisted.
        */
        juce::StringArray endedLastScan;
        /** Files and folders that were not examined, sorted: the search's that
            could not be read, files that could no longer be read when their turn
            came, and files that changed every time they were examined.
        */
        juce::StringArray unreadable;
        /** Files whose examination could not start, the system being short of
            memory or processes at the time, sorted: neither examined nor
            blacklisted this time; the next scan examines them.
        */
        juce::StringArray leftOutForNow;
        bool cancelled = false;
        /** Why the scan could not work (its examining program did not run), in
            words for the user; then nothing else is usable. Empty otherwise.
        */
        juce::String problem;
    };

    explicit PluginScan (Settings settings);

    /** The folders searched for one format ("VST", "VST3"): only absolute
        paths, since a relative one would name a folder of whichever program
        started the scanner.
    */
    static juce::Array<juce::File> getSearchPath (const juce::String& formatName);

    /** Walks the folders of both formats. Each real folder is entered once,
        whatever links lead to it again, so that links in a circle end.
        Stops early, with cancelled set, once shouldStop answers true. Any thread.
    */
    static Search findTargets (const std::function<bool()>& shouldStop = nullptr);

    /** Called before each file: its index from 0, the number of files, the file. */
    using Progress = std::function<void (int index, int total, const juce::String& file)>;

    /** Examines the targets one after another, each recorded while it is
        examined, except a target that the record left by an ended scan names.
        Stops early, with cancelled set and nothing else usable, once
        shouldStop answers true, and with problem set when the scan cannot
        work. Any thread.
    */
    Outcome run (const Search& search, const Progress& progress,
                 const std::function<bool()>& shouldStop) const;

    /** True for this product's own plug-ins, by what identifies them whatever
        their files are called: the VST2 unique IDs of both editions and the
        VST3 class ID.
    */
    static bool isOwnPlugin (const juce::PluginDescription& d);

    /** Gives each instrument the "supports MPE" tick it had in an earlier
        list (same format, file and unique ID); one that list does not hold
        is ticked.
    */
    static void keepEarlierTicks (juce::Array<MPEPluginDescription>& instruments,
                                  const juce::Array<MPEPluginDescription>& earlier);

private:
    /** Examines the target, again when the file was replaced or written while the
        child examined it (so that the descriptions and the file's time are of
        one version), at most a few times. Nothing when the file was not
        examined: it could not be read when its turn came, or it changed every time.
    */
    static std::optional<PluginExaminer::Examination> examineSteadily (const PluginExaminer& examiner, const Target& target,
                                                                       const std::function<bool()>& shouldStop);

    Settings settings;
};
