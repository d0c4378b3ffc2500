#include "common/ScannerTestKit.h"
#include "common/XWindowProperties.h"
#include "gui/scanner/ScannerComponent.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

// The scanner program as the plug-in and scripts start it, beside other scans
// and in odd surroundings, each case run with the namespaces its examining
// children get and as a system without them runs it. Scans at once (two
// without their windows, or a window beside one without) each keep their own
// record and blame no plug-in for the other's examination of it, while a
// scanner that really ends during the other's scan is still remembered by the
// next; a link in a record's place is never written through nor taken for a
// record; a plug-in that crashes or hangs while its own file changes is
// blacklisted at its first examination; and the window without a display
// says so.
using namespace ScannerTestKit;

namespace
{
const juce::String endedNote ("The last scan ended while it examined ");

/** A file whose existence holds the slow fixture in its loading, for the scanner given it. */
class Hold
{
public:
    explicit Hold (const juce::String& name)
        : file (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("veltro-hold-" + name, {}, false))
    {
        EXPECT_TRUE (file.replaceWithText ("hold"));
    }

    ~Hold() { release(); }

    void release() { file.deleteFile(); }

    juce::StringPairArray environment() const
    {
        juce::StringPairArray e;
        e.set ("VELTRO_FIXTURE_HOLD_FILE", file.getFullPathName());
        return e;
    }

private:
    juce::File file;
};

/** The scanner program started with the mode's wrapper, scanning folder
    (VST_PATH and VST3_PATH set for it alone), with variables of its own.
*/
std::unique_ptr<StartedProgram> startScanner (const NamespaceMode& mode, const juce::StringArray& arguments,
                                              const PluginFolder& folder, juce::StringPairArray environment = {})
{
    juce::StringArray command (mode.wrapper);
    command.add (scannerProgram().getFullPathName());
    command.addArray (arguments);
    environment.set ("VST_PATH", folder.getFile().getFullPathName());
    environment.set ("VST3_PATH", folder.getFile().getFullPathName());
    auto program = std::make_unique<StartedProgram> (command, environment);
    EXPECT_TRUE (program->started());
    return program;
}

/** Its output and status once it has ended. */
ScannerTestKit::Run finish (StartedProgram& program)
{
    EXPECT_TRUE (program.waitForExit (hangLimitMs)) << "the scanner hung";
    return { program.getOutput(), program.getExitStatus() };
}

/** The records beside the list that name the file. */
int recordsNaming (const juce::String& file)
{
    int count = 0;

    for (auto& r : examinationRecords())
        count += r.contains (juce::File (file).getFileName()) ? 1 : 0;

    return count;
}

/** Saves the scanner window's list with its "Save" button (the bottom-right
    corner of its content, inside JUCE's 4-pixel border). The button does
    nothing before the scan has finished, so it is clicked until the program
    has saved and ended. False when that never came.
*/
bool saveThroughTheWindow (StartedProgram& scanner)
{
    std::vector<unsigned long> windows;

    if (! pollUntil ([&] { return ! (windows = XWindowProperties::shownWindowsOfProcess (scanner.getPid())).empty(); }))
        return false;

    const auto size = XWindowProperties::windowSize (windows.front());
    const juce::Point<int> save { size.x - 4 - ScannerComponent::margin - ScannerComponent::buttonWidth / 2,
                                  size.y - 4 - ScannerComponent::margin - ScannerComponent::buttonHeight / 2 };

    return pollUntil ([&] {
        XWindowProperties::clickAt (windows.front(), save);
        return scanner.waitForExit (100);
    });
}

/** A display that no X server answers: the first free one from a high number on. */
juce::String displayWithNoServer()
{
    for (int number = 4321;; ++number)
    {
        const auto name = ":" + juce::String (number);
        auto* connection = xcb_connect (name.toRawUTF8(), nullptr);
        const auto answered = xcb_connection_has_error (connection) == 0;
        xcb_disconnect (connection);

        if (! answered)
            return name;
    }
}

juce::String modificationTime (const juce::String& file)
{
    return juce::String (juce::File (file).getLastModificationTime().toMilliseconds());
}

/** What a case needs: the mode, and a folder that the test program's own VST_PATH names. */
struct CaseContext
{
    const NamespaceMode& mode;
    PluginFolder& folder;
};

// Two scans at once over a plug-in that loads slowly, each held there until
// the test lets it go: each keeps a record of its own, and neither takes the
// other's for the record of one that ended.
void twoScansAtOnce (CaseContext& c)
{
    const auto slow = c.folder.add (slowFixture());
    Hold holdFirst ("first"), holdSecond ("second");
    auto first = startScanner (c.mode, { "--headless", "--time-limit", "3600" }, c.folder, holdFirst.environment());
    ASSERT_NE (examiningChildOf (*first, "Slow Fixture.so"), 0) << "the first scan never examined the slow fixture";
    auto second = startScanner (c.mode, { "--headless", "--time-limit", "3600" }, c.folder, holdSecond.environment());
    ASSERT_NE (examiningChildOf (*second, "Slow Fixture.so"), 0) << "the second scan never examined the slow fixture";

    ASSERT_TRUE (pollUntil ([&] { return recordsNaming (slow) == 2; })) << examinationRecords().joinIntoString ("\n");

    // The later scan ends first: the earlier one's record stays while it examines.
    holdSecond.release();
    auto run = finish (*second);
    EXPECT_FALSE (run.output.contains (endedNote)) << run.output;
    expectLinesAndList (run, c.folder, { "INSTRUMENT\tSlow Fixture\tVST\t" + slow });
    EXPECT_EQ (recordsNaming (slow), 1) << examinationRecords().joinIntoString ("\n");

    holdFirst.release();
    run = finish (*first);
    EXPECT_FALSE (run.output.contains (endedNote)) << run.output;
    expectLinesAndList (run, c.folder, { "INSTRUMENT\tSlow Fixture\tVST\t" + slow });
}

// The window started beside a scan without one, both at the slow plug-in: the
// window lists it and saves it unblamed, and leaves the other scan's record be.
void aWindowBesideAScan (CaseContext& c)
{
    const auto slow = c.folder.add (slowFixture());
    Hold holdHeadless ("headless"), holdWindow ("window");
    auto headless = startScanner (c.mode, { "--headless", "--time-limit", "3600" }, c.folder, holdHeadless.environment());
    ASSERT_NE (examiningChildOf (*headless, "Slow Fixture.so"), 0) << "the headless scan never examined the slow fixture";
    auto window = startScanner (c.mode, { "STARTSCAN", "--time-limit", "3600" }, c.folder, holdWindow.environment());
    ASSERT_NE (examiningChildOf (*window, "Slow Fixture.so"), 0) << "the window's scan never examined the slow fixture";

    ASSERT_TRUE (pollUntil ([&] { return recordsNaming (slow) == 2; })) << examinationRecords().joinIntoString ("\n");

    holdWindow.release();
    ASSERT_TRUE (saveThroughTheWindow (*window)) << "the window never saved: " << window->getOutput();
    EXPECT_EQ (window->getExitStatus(), 0) << window->getOutput();

    const auto known = readKnownPlugins (KnownPluginListFile::getDefaultFile());
    ASSERT_NE (known, nullptr);
    juce::StringArray listedFiles;

    for (auto* p : known->getChildWithTagNameIterator ("PLUGIN"))
        listedFiles.add (p->getStringAttribute ("file"));

    EXPECT_TRUE (listedFiles.contains (slow)) << known->toString();
    EXPECT_FALSE (blacklisted (*known).contains (slow)) << "the window blamed the plug-in that the other scan examines";
    EXPECT_EQ (recordsNaming (slow), 1) << examinationRecords().joinIntoString ("\n");

    holdHeadless.release();
    const auto run = finish (*headless);
    EXPECT_FALSE (run.output.contains (endedNote)) << run.output;
    expectLinesAndList (run, c.folder, { "INSTRUMENT\tSlow Fixture\tVST\t" + slow });
}

// A scanner killed during an examination while another scan runs: the other
// scan neither blames that file nor removes the killed one's record, and the
// next scan leaves the file out and says so.
void aScannerEndedDuringAnothersScan (CaseContext& c)
{
    const auto slow = c.folder.add (slowFixture());
    PluginFolder endedFolder;
    const auto hanging = endedFolder.add (hangingFixture());

    Hold hold ("running");
    auto running = startScanner (c.mode, { "--headless", "--time-limit", "3600" }, c.folder, hold.environment());
    ASSERT_NE (examiningChildOf (*running, "Slow Fixture.so"), 0) << "the running scan never examined the slow fixture";

    auto ended = startScanner (c.mode, { "--headless", "--time-limit", "3600" }, endedFolder);
    ASSERT_NE (examiningChildOf (*ended, "Hanging Fixture.so"), 0) << "the scan to be ended never examined its plug-in";
    ASSERT_TRUE (pollUntil ([&] { return recordsNaming (hanging) == 1; })) << examinationRecords().joinIntoString ("\n");
    ended->sendSignal (SIGKILL);
    ASSERT_TRUE (ended->waitForExit (hangLimitMs));
    EXPECT_TRUE (noProcessLeftNaming (endedFolder.getFile())) << "the killed scanner's child ran on";

    hold.release();
    auto run = finish (*running);
    EXPECT_FALSE (run.output.contains (endedNote)) << run.output;
    expectLinesAndList (run, c.folder, { "INSTRUMENT\tSlow Fixture\tVST\t" + slow });
    EXPECT_EQ (recordsNaming (hanging), 1) << "the killed scanner's record is gone: " << examinationRecords().joinIntoString ("\n");

    auto next = startScanner (c.mode, { "--headless", "--time-limit", "3600" }, endedFolder);
    run = finish (*next);
    EXPECT_TRUE (run.output.contains (endedNote + hanging)) << run.output;
    expectLinesAndList (run, endedFolder, { "BLACKLISTED\t" + hanging });
}

// Links in the places of the first records, one to a file holding a record of
// the slow plug-in, one to nowhere: the scan keeps its record under a name of
// its own, writes nothing through either link, takes neither for a record,
// and leaves both as they were.
void linksAsTheRecord (CaseContext& c)
{
    const auto slow = c.folder.add (slowFixture());
    const auto first = ExaminationRecord::getDefaultFile();
    const auto names = ExaminationRecord (first).getRecordNames();
    ASSERT_TRUE (first.getParentDirectory().createDirectory());

    const auto target = c.folder.getFile().getSiblingFile (c.folder.getFile().getFileName() + "-record");
    const auto nowhere = c.folder.getFile().getSiblingFile (c.folder.getFile().getFileName() + "-nowhere");
    const juce::String targetText ("<EXAMINING format=\"VST\" file=\"" + slow + "\"/>");
    ASSERT_TRUE (target.replaceWithText (targetText));
    ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), first.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (nowhere.getFullPathName().toRawUTF8(), first.getSiblingFile (names[1]).getFullPathName().toRawUTF8()), 0);

    Hold hold ("linked");
    auto scanner = startScanner (c.mode, { "--headless", "--time-limit", "3600" }, c.folder, hold.environment());
    ASSERT_NE (examiningChildOf (*scanner, "Slow Fixture.so"), 0) << "the scan never examined the slow fixture";

    const auto own = first.getSiblingFile (names[2]);
    ASSERT_TRUE (pollUntil ([&] { return own.loadFileAsString().contains (slow); })) << examinationRecords().joinIntoString ("\n");
    EXPECT_FALSE (own.isSymbolicLink());

    hold.release();
    const auto run = finish (*scanner);
    EXPECT_FALSE (run.output.contains (endedNote)) << run.output;
    expectLinesAndList (run, c.folder, { "INSTRUMENT\tSlow Fixture\tVST\t" + slow });

    EXPECT_EQ (target.loadFileAsString(), targetText);
    EXPECT_FALSE (nowhere.exists()) << "a file was made through the link to nowhere";
    EXPECT_TRUE (first.isSymbolicLink());
    EXPECT_TRUE (first.getSiblingFile (names[1]).isSymbolicLink());
    EXPECT_FALSE (own.exists());

    first.deleteFile();
    first.getSiblingFile (names[1]).deleteFile();
    target.deleteFile();
}

// A plug-in that crashes or hangs after moving its own file's time on: its
// examination is its own doing, so it is blacklisted at the first one (the
// file's time moved once) instead of examined again and again.
void aPluginThatChangesItsFileAndThen (CaseContext& c, const char* misbehaviour, const char* timeLimit)
{
    const auto copy = c.folder.getFile().getChildFile ("Self Touching Fixture.so");
    ASSERT_TRUE (selfTouchingFixture().copyFileTo (copy));
    ASSERT_TRUE (copy.setLastModificationTime (juce::Time (1600000000000)));

    juce::StringPairArray environment;
    environment.set (misbehaviour, "1");
    juce::StringArray arguments ("--headless");

    if (timeLimit != nullptr)
        arguments.addArray ({ "--time-limit", timeLimit });

    auto scanner = startScanner (c.mode, arguments, c.folder, environment);
    const auto run = finish (*scanner);
    expectLinesAndList (run, c.folder, { "BLACKLISTED\t" + copy.getFullPathName() });
    EXPECT_EQ (modificationTime (copy.getFullPathName()), juce::String (1600000001000)) << "examined more than once";
}

// The window's form where no display can be had (DISPLAY unset, empty, or
// naming no server), as the plug-in starts it, with no argument, and with
// "--headless" mistyped: it says it needs a display and points to
// "--headless", ends with a status that says it failed, and writes nothing.
void noDisplay (CaseContext& c)
{
    c.folder.add (getFixtureFile (false));
    const auto listFile = KnownPluginListFile::getDefaultFile();

    const std::pair<const char*, juce::StringArray> displays[] = {
        { "DISPLAY unset", { "env", "-u", "DISPLAY" } },
        { "DISPLAY empty", { "env", "DISPLAY=" } },
        { "DISPLAY naming no server", { "env", "DISPLAY=" + displayWithNoServer() } },
    };

    for (auto& [what, setting] : displays)
    {
        for (const auto& arguments : { juce::StringArray ("STARTSCAN"), juce::StringArray(), juce::StringArray ("--headles") })
        {
            SCOPED_TRACE (juce::String (what) + ", arguments \"" + arguments.joinIntoString (" ") + "\"");
            auto mode = c.mode;
            mode.wrapper.addArray (setting);
            auto scanner = startScanner (mode, arguments, c.folder);
            const auto run = finish (*scanner);

            EXPECT_EQ (run.status, 1) << run.output;
            EXPECT_TRUE (run.output.contains ("needs a display")) << run.output;
            EXPECT_TRUE (run.output.contains ("--headless")) << run.output;
            EXPECT_FALSE (listFile.exists());
        }
    }
}
} // namespace

TEST (ScannerProgram, BesideOtherScansAndInOddSurroundingsItBlamesOnlyWhatEndedAScan)
{
    struct Case
    {
        const char* what;
        std::function<void (CaseContext&)> run;
    };

    const Case cases[] = {
        { "two scans at once", twoScansAtOnce },
        { "a window beside a scan", aWindowBesideAScan },
        { "a scanner ended during another's scan", aScannerEndedDuringAnothersScan },
        { "links as the record", linksAsTheRecord },
        { "a plug-in that changes its file and hangs",
          [] (CaseContext& c) { aPluginThatChangesItsFileAndThen (c, "VELTRO_FIXTURE_THEN_HANG", "2"); } },
        { "a plug-in that changes its file and crashes",
          [] (CaseContext& c) { aPluginThatChangesItsFileAndThen (c, "VELTRO_FIXTURE_THEN_CRASH", nullptr); } },
        { "a window without a display", noDisplay },
    };

    for (const auto& mode : namespaceModes())
    {
        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + ", " + mode.name);
            PluginFolder folder;
            KnownPluginListFile::getDefaultFile().deleteFile();

            CaseContext context { mode, folder };
            c.run (context);

            EXPECT_TRUE (examinationRecords().isEmpty()) << examinationRecords().joinIntoString ("\n");
            EXPECT_TRUE (noProcessLeftNaming (folder.getFile())) << "a process of the case was left running";
            removeExaminationRecords();
        }
    }
}
