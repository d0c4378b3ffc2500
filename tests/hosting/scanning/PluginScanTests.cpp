#include "common/ScannerTestKit.h"

// A scan whose examining program cannot run says so, and blames no plug-in:
// no file is blacklisted and nothing is found, so that no list is replaced.
using namespace ScannerTestKit;

TEST (PluginScan, AnExaminerThatCannotRunFailsTheScanInsteadOfBlacklisting)
{
    PluginFolder folder;
    folder.add (getFixtureFile (false));
    folder.add (debianPlugin ("Nekobi-vst.so"));

    struct Case
    {
        const char* what;
        juce::File program;
        const char* problemPart;
    };

    const Case cases[] = {
        { "a missing program", juce::File ("/nonexistent/Veltro Chords - Plugin Scanner"), "could not be started" },
        { "a program that ends without a word", juce::File ("/bin/true"), "ended without a word" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto s = settings();
        s.program = c.program;
        const auto outcome = PluginScan (s).run (PluginScan::findTargets(), nullptr, nullptr);

        EXPECT_TRUE (outcome.problem.contains (c.problemPart)) << outcome.problem;
        EXPECT_TRUE (outcome.problem.startsWith ("The scan cannot run")) << outcome.problem;
        EXPECT_TRUE (outcome.blacklisted.isEmpty()) << outcome.blacklisted.joinIntoString (", ");
        EXPECT_TRUE (outcome.instruments.isEmpty());
        EXPECT_FALSE (outcome.cancelled);
    }
}
