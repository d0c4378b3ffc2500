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

// "--time-limit" takes whole seconds above 0; a value beyond a week, however
// long (past 32 bits, past 64), counts as a week; anything else gives the default.
TEST (PluginScan, TheTimeLimitArgumentGivesSecondsUpToAWeek)
{
    constexpr auto week = PluginScan::maxTimeLimitMs;
    constexpr auto standard = PluginScan::defaultTimeLimitMs;

    const std::pair<const char*, juce::int64> cases[] = {
        { "1", 1000 },
        { "45", 45000 },
        { " 007 ", 7000 },
        { "604800", week },
        { "604801", week },
        { "3000000", week },
        { "2147483648", week },
        { "3000000000", week },
        { "4294967296", week },
        { "9999999999999999999", week },
        { "99999999999999999999999999", week },
        { "", standard },
        { "0", standard },
        { "000", standard },
        { "-5", standard },
        { "+5", standard },
        { "2.5", standard },
        { "ten", standard },
        { "5s", standard },
    };

    for (auto& [text, expected] : cases)
        EXPECT_EQ (PluginScan::timeLimitMsFromArgument (text), expected) << "\"" << text << "\"";

    EXPECT_EQ (week, (juce::int64) 7 * 24 * 3600 * 1000);
    EXPECT_EQ (standard, 20000);
}
