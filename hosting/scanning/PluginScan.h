#pragma once

#include "PluginExaminer.h"

#include <atomic>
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
    struct Settings
    {
        juce::File program;              ///< the scanner program, started once per file
        juce::int64 timeLimitMs = 20000; ///< how long one file may take
        juce::String ownCompany;         ///< this product's maker ...
        juce::StringArray ownPluginNames; ///< ... and plug-in names, which are left out
    };

    /** One file to examine. */
    struct Target
    {
        juce::String formatName; ///< "VST" or "VST3"
        juce::String file;
    };

    struct Outcome
    {
        /** Instruments sorted by name, then format, then file; every one marked as supporting MPE. */
        juce::Array<MPEPluginDescription> instruments;
        /** Files that crashed or hung, sorted. */
        juce::StringArray blacklisted;
        bool cancelled = false;
        /** Why the scan could not work (its examining program did not run), in
            words for the user; then nothing else is usable. Empty otherwise.
        */
        juce::String problem;
    };

    explicit PluginScan (Settings settings);

    /** The folders searched for one format ("VST", "VST3"). */
    static juce::FileSearchPath getSearchPath (const juce::String& formatName);

    /** Every plug-in file of both formats, VST2 first, each format's files sorted. */
    static std::vector<Target> findTargets();

    /** Called before each file: its index from 0, the number of files, the file. */
    using Progress = std::function<void (int index, int total, const juce::String& file)>;

    /** Examines the targets one after another. Stops early, with cancelled
        set and nothing else usable, once shouldStop answers true, and with
        problem set when the scan cannot work. Any thread.
    */
    Outcome run (const std::vector<Target>& targets, const Progress& progress,
                 const std::function<bool()>& shouldStop) const;

    /** True for this product's own plug-ins. */
    bool isOwnPlugin (const juce::PluginDescription& d) const;

private:
    Settings settings;
};
