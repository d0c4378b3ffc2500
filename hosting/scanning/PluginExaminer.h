#pragma once

#include "hosting/MPEPluginDescription.h"

#include <functional>

/** Examines one plug-in file in a child process, so that a plug-in that
    crashes, hangs, forks or signals its process group takes only that child
    (and what it started) down. The child is this same program, started with
    examineOption; it first says that it runs, then loads the plug-in and
    writes what it found to its standard output, which the parent reads. No
    file is written, so the scan needs no temporary folder. The plug-in runs in
    the child and may write into that output too: only a report that is the
    child's alone, of the examined file and format, is trusted.
*/
class PluginExaminer
{
public:
    enum class Result
    {
        described, ///< the child ended and said what the file holds (maybe nothing)
        failed,    ///< the plug-in crashed or ended the child before it could say
        refused,   ///< the report was not the child's own alone (the plug-in wrote into it): nothing of it is trusted
        timedOut,  ///< the child was still busy at the time limit and was killed
        cancelled, ///< stopped on request, the child killed
        notStarted, ///< the system was short of memory or processes to start the child: the file is not examined this time
        unusable   ///< the child could not be started or never got to run: the scan cannot work
    };

    struct Examination
    {
        Result result = Result::failed;
        juce::Array<MPEPluginDescription> descriptions;
        /** Why the scan cannot work, in words for the user (Result::unusable only). */
        juce::String problem;
    };

    /** program: the scanner program to start as the child; timeLimitMs: how
        long one file may take.
    */
    PluginExaminer (juce::File program, juce::int64 timeLimitMs);

    /** Examines file with the format named formatName ("VST", "VST3") and
        waits for the answer. shouldStop is polled while the child runs. Any
        thread; blocks until the child and its process group have ended. On
        Linux the child dies with the thread that calls this.
    */
    Examination examine (const juce::String& formatName, const juce::String& file,
                         const std::function<bool()>& shouldStop) const;

    /** The first argument that makes the program a child examiner. */
    static constexpr const char* examineOption = "--examine";

    /** The child's side, for the arguments examineOption, format name and
        plug-in file: loads the plug-in, writes its descriptions to standard
        output and returns the process's exit status. Message thread of the child.
    */
    static int runChild (const juce::StringArray& arguments);

    /** The hosting format of that name; null for any other name. */
    static std::unique_ptr<juce::AudioPluginFormat> createFormat (const juce::String& formatName);

private:
    juce::File program;
    juce::int64 timeLimitMs;
};
