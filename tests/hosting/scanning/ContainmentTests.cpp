#include "common/ScannerTestKit.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>

// Plug-ins that try to reach past their examination (leave their process
// group or session, or a chain of sessions each waiting on the next, clear
// their parent-death signal, write into descriptors they were never given,
// end or stop the scanner), through the built program
// without its window: where the system allows it with the namespaces the
// examining children run in, and always as a system without them runs it.
// After each, nothing of the plug-in runs, the scanner has ended by itself,
// and the list says what it should.
using namespace ScannerTestKit;

namespace
{
/** How the scanner is run: with the system's namespaces, or where there are none. */
struct Mode
{
    const char* name;
    juce::StringArray wrapper;
    bool namespaces;
};

std::vector<Mode> modes()
{
    if (! childNamespacesAllowed())
        return { { "without namespaces (the system allows none)", {}, false } };

    return { { "in namespaces", {}, true }, { "without namespaces", withoutNamespaces(), false } };
}

const juce::String endedNote ("The last scan ended while it examined ");
} // namespace

TEST (HeadlessScan, PluginsThatReachPastTheirExaminationAreContained)
{
    /** What a fixture does to the scanner when it can reach it (without namespaces). */
    enum class Reach
    {
        nothing,
        endsTheScanner,  ///< the scan ends with it; the next one leaves the fixture out
        stopsTheScanner  ///< a stopped scanner cannot go on: what remains without namespaces
    };

    struct Case
    {
        const char* fixture;
        /** A short limit, for a fixture that never loads (scanned alone); null for the program's own. */
        const char* timeLimit;
        bool listed; ///< an instrument, else blacklisted
        Reach reach;
        /** Scanned alone, so that it is the last file: what it leaves behind
            is ended only as the scanner exits.
        */
        bool alone = false;
    };

    const Case cases[] = {
        { "Session Leaving Fixture", nullptr, true, Reach::nothing },
        { "Group Leaving Fixture", nullptr, true, Reach::nothing },
        { "Session Chain Fixture", nullptr, true, Reach::nothing, true },
        { "Death Signal Clearing Fixture", "2", false, Reach::nothing },
        { "Descriptor Writing Fixture", nullptr, true, Reach::nothing },
        { "Parent Killing Fixture", nullptr, true, Reach::endsTheScanner },
        { "Parent Stopping Fixture", nullptr, true, Reach::stopsTheScanner },
    };

    for (const auto& mode : modes())
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.fixture) + ", " + mode.name);

            if (! mode.namespaces && c.reach == Reach::stopsTheScanner)
                continue;

            PluginFolder folder;
            const auto fixture = folder.add (escapingFixture (c.fixture));
            juce::StringArray arguments ("--headless");
            juce::StringArray expected;

            if (c.timeLimit != nullptr)
                arguments.addArray ({ "--time-limit", c.timeLimit });
            else if (! c.alone)
                expected.add ("INSTRUMENT\tVeltro Fixture\tVST\t" + folder.add (getFixtureFile (false)));

            const auto fixtureName = juce::File (fixture).getFileNameWithoutExtension();
            const auto ended = ! mode.namespaces && c.reach == Reach::endsTheScanner;

            if (c.listed && ! ended)
                expected.insert (0, "INSTRUMENT\t" + fixtureName + "\tVST\t" + fixture);
            else
                expected.add ("BLACKLISTED\t" + fixture);

            // A descriptor the scanner inherits, as from the shell that starts it:
            // the descriptor writer says what it found open, which must not lead there.
            const auto record = folder.getFile().getSiblingFile (folder.getFile().getFileName() + "-descriptors");
            const auto inherited = ::open (folder.getFile().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
            juce::StringPairArray environment;
            environment.set ("VELTRO_FIXTURE_DESCRIPTORS_FILE", record.getFullPathName());
            auto run = runScanner (arguments, mode.wrapper, environment);

            if (ended)
            {
                EXPECT_EQ (run.status, -1) << "the fixture did not end the scanner: " << run.output;
                EXPECT_TRUE (noProcessLeftNaming (folder.getFile())) << "a process of the fixture was left running";
                // The scan after it leaves the fixture out, and says so.
                run = runScanner (arguments, mode.wrapper, environment);
                EXPECT_TRUE (run.output.contains (endedNote + fixture)) << run.output;
            }
            else
            {
                EXPECT_FALSE (run.output.contains (endedNote)) << run.output;
            }

            ::close (inherited);
            expectLinesAndList (run, folder, expected);
            EXPECT_TRUE (noProcessLeftNaming (folder.getFile())) << "a process of the fixture was left running";
            EXPECT_FALSE (ExaminationRecord::getDefaultFile().exists());

            if (juce::String (c.fixture) == "Descriptor Writing Fixture")
            {
                // The standard streams (all /dev/null once the report has its own
                // descriptor), the report's pipe, and the child's own message queue.
                const auto open = juce::StringArray::fromLines (record.loadFileAsString().trim());
                int pipes = 0, sockets = 0;

                for (auto& line : open)
                {
                    const auto number = line.upToFirstOccurrenceOf (" ", false, false).getIntValue();
                    const auto target = line.fromFirstOccurrenceOf (" ", false, false);
                    pipes += target.startsWith ("pipe:") ? 1 : 0;
                    sockets += target.startsWith ("socket:") ? 1 : 0;
                    EXPECT_TRUE (number > 2 ? target != "/dev/null" : target == "/dev/null") << line;
                }

                EXPECT_EQ (pipes, 1) << open.joinIntoString ("\n");
                EXPECT_EQ (sockets, 2) << open.joinIntoString ("\n");
                EXPECT_EQ (open.size(), 6) << open.joinIntoString ("\n");
            }

            record.deleteFile();
        }
    }
}

// Whether a child runs without namespaces turns on why they could not be
// made: only where the kernel refuses them (not allowed, not known to it,
// their limit used up). A want of memory or processes is tried again, and one
// that lasts leaves that file out with a sentence, never the namespaces. The
// failures are injected into the scanner's calls that make the namespaces;
// the fixture ends a scanner whose child runs without them, and cannot reach
// one whose child runs in them.
TEST (HeadlessScan, OnlyAKernelThatRefusesNamespacesRunsAChildWithoutThem)
{
    if (! childNamespacesAllowed())
        GTEST_SKIP() << "this system allows no namespaces, so none can fail";

    enum class Then
    {
        examinedInNamespaces,
        leftOut,
        examinedWithout
    };

    struct Case
    {
        const char* name;
        int error;
        int failures; ///< how many calls fail, -1 for every one
        Then then;
    };

    const Case cases[] = {
        { "EAGAIN twice", EAGAIN, 2, Then::examinedInNamespaces },
        { "ENOMEM twice", ENOMEM, 2, Then::examinedInNamespaces },
        { "EAGAIN every time", EAGAIN, -1, Then::leftOut },
        { "ENOMEM every time", ENOMEM, -1, Then::leftOut },
        { "EPERM", EPERM, -1, Then::examinedWithout },
        { "EACCES", EACCES, -1, Then::examinedWithout },
        { "EINVAL", EINVAL, -1, Then::examinedWithout },
        { "ENOSYS", ENOSYS, -1, Then::examinedWithout },
        { "ENOSPC", ENOSPC, -1, Then::examinedWithout },
        { "EUSERS", EUSERS, -1, Then::examinedWithout },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PluginFolder folder;
        const auto fixture = folder.add (escapingFixture ("Parent Killing Fixture"));
        const auto run = runScanner ({ "--headless" }, withNamespaceFailure (c.error, c.failures));

        if (run.status == namespaceFailureUnavailable)
            GTEST_SKIP() << "this system cannot make a call fail on purpose: " << run.output;

        const auto leftOutNote = "The system was short of memory or processes and could not examine " + fixture
                                 + "; the file is left out this time. Scan again to examine it.";

        switch (c.then)
        {
            case Then::examinedInNamespaces:
                expectLinesAndList (run, folder, { "INSTRUMENT\tParent Killing Fixture\tVST\t" + fixture });
                break;

            case Then::leftOut:
                EXPECT_TRUE (run.output.contains (leftOutNote)) << run.output;
                expectLinesAndList (run, folder, {});
                break;

            case Then::examinedWithout:
                EXPECT_EQ (run.status, -1) << "the child did not run without namespaces: " << run.output;
                // The scan ended inside the fixture, as it does there.
                EXPECT_TRUE (ExaminationRecord::getDefaultFile().deleteFile());
                break;
        }

        EXPECT_TRUE (noProcessLeftNaming (folder.getFile())) << "a process of the fixture was left running";
        EXPECT_FALSE (ExaminationRecord::getDefaultFile().exists()) << "the scan ended inside the fixture";
        // Else the next case's scan would leave the fixture out.
        ExaminationRecord::getDefaultFile().deleteFile();
    }
}

// A scanner killed while its child is inside a plug-in (loaded, hanging, its
// parent-death signal cleared) leaves nothing of it running where there are
// namespaces; and, either way, the next scan leaves that file out and says so.
TEST (HeadlessScan, AScannerKilledInsideAPluginLeavesNoChildAndTheNextScanLeavesThePluginOut)
{
    const auto namespaces = childNamespacesAllowed();
    PluginFolder folder;
    const auto hanging = folder.add (escapingFixture ("Death Signal Clearing Fixture"));
    const auto loaded = folder.getFile().getSiblingFile (folder.getFile().getFileName() + "-loaded");
    KnownPluginListFile::getDefaultFile().deleteFile();

    juce::StringPairArray environment;
    environment.set ("VELTRO_FIXTURE_LOADED_FILE", loaded.getFullPathName());
    StartedProgram scanner ({ scannerProgram().getFullPathName(), "--headless", "--time-limit", "3600" }, environment);
    ASSERT_TRUE (scanner.started());
    ASSERT_TRUE (pollUntil ([&] { return loaded.exists(); })) << "the fixture was never loaded";

    scanner.sendSignal (SIGKILL);
    ASSERT_TRUE (scanner.waitForExit (hangLimitMs));
    loaded.deleteFile();

    if (namespaces)
        EXPECT_TRUE (noProcessLeftNaming (folder.getFile())) << "the examining child outlived the scanner";
    else
        for (auto pid : processesNaming (folder.getFile())) // what remains without namespaces
            ::kill (pid, SIGKILL);

    EXPECT_FALSE (KnownPluginListFile::getDefaultFile().exists());

    const auto run = runScanner ({ "--headless", "--time-limit", "3600" });
    EXPECT_TRUE (run.output.contains (endedNote + hanging)) << run.output;
    expectLinesAndList (run, folder, { "BLACKLISTED\t" + hanging });
    EXPECT_FALSE (ExaminationRecord::getDefaultFile().exists());

    // Only the next scan: the one after that examines the file again.
    StartedProgram again ({ scannerProgram().getFullPathName(), "--headless", "--time-limit", "2" });
    ASSERT_TRUE (again.started());
    ASSERT_TRUE (again.waitForExit (hangLimitMs));
    EXPECT_FALSE (again.getOutput().contains (endedNote)) << again.getOutput();
    EXPECT_TRUE (noProcessLeftNaming (folder.getFile()));
}

// A child that ends but cannot be reaped (as one stuck in the kernel on a hung
// mount) holds neither the scan nor its time limit: the scan goes on, and the
// list is written.
TEST (HeadlessScan, AChildThatCannotBeReapedDoesNotHoldTheScan)
{
    PluginFolder folder;
    const auto hanging = folder.add (hangingFixture());

    // The limit is the only end of this examination; it leaves the test far
    // more than the moment it needs to hold the child once it runs.
    StartedProgram scanner ({ scannerProgram().getFullPathName(), "--headless", "--time-limit", "10" });
    ASSERT_TRUE (scanner.started());
    ASSERT_NE (examiningChildOf (scanner, "Hanging Fixture.so"), 0) << "no child examined the hanging fixture";

    const auto children = ProcessTable::childrenOf (scanner.getPid());
    ASSERT_EQ (children.size(), 1u);
    ReapingHold hold (children.front());

    if (hold.wasRefused())
        GTEST_SKIP() << "this test may not trace the scanner's child";

    ASSERT_TRUE (hold.isHeld()) << "the child ended before the test could hold it";

    EXPECT_TRUE (scanner.waitForExit (hangLimitMs)) << "the scan waited for a child that could not be reaped";
    hold.release();

    const ScannerTestKit::Run run { scanner.getOutput(), scanner.getExitStatus() };
    expectLinesAndList (run, folder, { "BLACKLISTED\t" + hanging });
    EXPECT_TRUE (noProcessLeftNaming (folder.getFile()));
}
