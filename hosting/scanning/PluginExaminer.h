#pragma once

#include "hosting/MPEPluginDescription.h"

#include <functional>

/** Examines one plug-in file in a child process, so that a plug-in that
    crashes or hangs while it is loaded takes only that process down. The child
    is this same program, started with examineOption; it writes what it found
    into a file that the parent reads once it has ended.
*/
class PluginExaminer
{
public:
    enum class Result
    {
        described, ///< the child ended and said what the file holds (maybe nothing)
        failed,    ///< the child crashed or could not say
        timedOut,  ///< the child was still busy at the time limit and was killed
        cancelled  ///< stopped on request, the child killed
    };

    struct Examination
    {
        Result result = Result::failed;
        juce::Array<MPEPluginDescription> descriptions;
    };

    /** program: the scanner program to start as the child; timeLimitMs: how
        long one file may take.
    */
    PluginExaminer (juce::File program, int timeLimitMs);

    /** Examines file with the format named formatName ("VST", "VST3") and
        waits for the answer. shouldStop is polled while the child runs. Any
        thread; blocks until the child has ended.
    */
    Examination examine (const juce::String& formatName, const juce::String& file,
                         const std::function<bool()>& shouldStop) const;

    /** The first argument that makes the program a child examiner. */
    static constexpr const char* examineOption = "--examine";

    /** The child's side, for the arguments examineOption, format name, plug-in
        file and result file: loads the plug-in, writes its descriptions and
        returns the process's exit status. Message thread of the child.
    */
    static int runChild (const juce::StringArray& arguments);

    /** The hosting format of that name; null for any other name. */
    static std::unique_ptr<juce::AudioPluginFormat> createFormat (const juce::String& formatName);

private:
    juce::File program;
    int timeLimitMs;
};
