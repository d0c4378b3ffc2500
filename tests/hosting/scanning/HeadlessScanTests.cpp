#include "common/ScannerTestKit.h"
#include "foundation/platform/FolderLock.h"
#include "hosting/CustomKnownPluginList.h"

#include <algorithm>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The scanner program without its window, as scripts run it: a folder with the
// tests' fixture instrument (VST2 and VST3), Debian's instruments, an effect,
// this product's own plug-ins, a file that is no plug-in and one that crashes;
// folders as musicians have them; then folders of one misbehaving fixture
// each, the time limit, a killed scanner and what killed writes left beside
// the list.
using namespace ScannerTestKit;

namespace
{
/** Entries of the list that lie in the folder (a machine may have instruments of its own in the system folders). */
juce::StringArray inFolder (const juce::StringArray& texts, const juce::File& folder)
{
    juce::StringArray kept;

    for (auto& t : texts)
        if (t.contains (folder.getFullPathName() + "/"))
            kept.add (t);

    return kept;
}
} // namespace

TEST (HeadlessScan, ListsExactlyTheInstrumentsAndBlacklistsWhatCrashes)
{
    PluginFolder folder;
    const auto fixture2 = folder.add (getFixtureFile (false));
    const auto fixture3 = folder.add (getFixtureFile (true));
    const auto nekobi = folder.add (debianPlugin ("Nekobi-vst.so"));
    const auto kars = folder.add (debianPlugin ("Kars-vst.so"));
    const auto amsynth = folder.add (debianPlugin ("amsynth_vst.so"));
    folder.add (debianPlugin ("MVerb-vst.so")); // an effect
    const auto crashing = folder.add (crashingFixture());

    for (auto& own : ownPlugins())
        folder.add (own);

    ASSERT_TRUE (folder.getFile().getChildFile ("Not a plug-in.so").replaceWithText ("text"));

    // The program's own time limit: a busy machine may take long to load a real instrument.
    const auto run = runScanner ({ "--headless" });
    ASSERT_EQ (run.status, 0) << run.output;

    juce::Array<MPEPluginDescription> expected { expectedInstrument (amsynth, false), expectedInstrument (kars, false),
                                                 expectedInstrument (nekobi, false), expectedInstrument (fixture2, false),
                                                 expectedInstrument (fixture3, true) };

    juce::StringArray expectedTexts, expectedLines;

    for (auto& d : expected)
    {
        ASSERT_TRUE (d.name.isNotEmpty() && d.isInstrument) << d.fileOrIdentifier;
        expectedTexts.add (asText (d));
        expectedLines.add ("INSTRUMENT\t" + d.name + "\t" + d.pluginFormatName + "\t" + d.fileOrIdentifier);
    }

    expectedLines.add ("BLACKLISTED\t" + crashing);

    // The printed lines, in list order: instruments by name, then the blacklist.
    auto lines = juce::StringArray::fromLines (run.output.trimEnd());
    lines.removeEmptyStrings();
    const auto written = lines[lines.size() - 1];
    lines.remove (lines.size() - 1);
    EXPECT_EQ (inFolder (lines, folder.getFile()), expectedLines) << run.output;
    EXPECT_TRUE (written.startsWith ("Written: ")) << run.output;

    const auto listFile = KnownPluginListFile::getDefaultFile();
    EXPECT_EQ (written, "Written: " + listFile.getFullPathName());
    const auto known = readKnownPlugins (listFile);
    ASSERT_NE (known, nullptr);
    EXPECT_EQ (inFolder (pluginElements (*known), folder.getFile()), expectedTexts);
    EXPECT_EQ (blacklisted (*known), juce::StringArray (crashing));

    // The plug-in's own list reads back the same descriptions.
    CustomKnownPluginList list (listFile);
    ASSERT_TRUE (list.reloadIfChanged());
    juce::StringArray readBack;

    for (auto& d : list.getTypes())
        if (d.fileOrIdentifier.startsWith (folder.getFile().getFullPathName()))
            readBack.add (asText (d));

    readBack.sort (false);
    expectedTexts.sort (false);
    EXPECT_EQ (readBack, expectedTexts);

    // The same files scanned again: the same file, byte for byte.
    juce::MemoryBlock first;
    ASSERT_TRUE (listFile.loadFileAsData (first));
    ASSERT_EQ (runScanner ({ "--headless" }).status, 0);
    juce::MemoryBlock second;
    ASSERT_TRUE (listFile.loadFileAsData (second));
    EXPECT_EQ (first, second);
}

TEST (HeadlessScan, AFolderThatCannotBeWrittenFailsAndKeepsTheEarlierList)
{
    PluginFolder folder;
    folder.add (getFixtureFile (false));

    const auto listFile = KnownPluginListFile::getDefaultFile();
    ASSERT_TRUE (listFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (listFile.replaceWithText ("the earlier list"));
    ASSERT_TRUE (listFile.getParentDirectory().setReadOnly (true));

    // Root writes anywhere: the run leaves out the capabilities that allow it.
    const auto wrapper = geteuid() == 0 ? juce::StringArray ("setpriv", "--bounding-set=-dac_override,-dac_read_search")
                                        : juce::StringArray();
    const auto run = runScanner ({ "--headless" }, wrapper);
    listFile.getParentDirectory().setReadOnly (false);

    EXPECT_EQ (run.status, 1) << run.output;
    EXPECT_TRUE (run.output.contains ("cannot be written to")) << run.output;
    EXPECT_EQ (listFile.loadFileAsString(), "the earlier list");
    EXPECT_EQ (listFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    listFile.deleteFile();
}

namespace
{
/** A line the scanner should print for a folder: an instrument (its name as
    JUCE describes the file) or an entry it could not read. Paths are relative
    to the case's folder.
*/
struct ExpectedLine
{
    enum class Kind
    {
        instrument,
        unreadable
    };

    Kind kind;
    std::string path; // raw bytes: a name that is not UTF-8 is given as it stands
    bool vst3 = false;
};

/** A folder laid out by build, scanned with VST_PATH and VST3_PATH set to
    pathEntries (relative to the folder unless absolute; the folder itself when
    empty), the scanner started in the folder.
*/
struct FolderCase
{
    const char* name;
    std::function<void (const juce::File& folder)> build;
    std::vector<ExpectedLine> expected;
    juce::StringArray pathEntries;
};

void link (const juce::File& target, const juce::File& link)
{
    EXPECT_TRUE (link.getParentDirectory().createDirectory());
    EXPECT_EQ (symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
}

void linkTo (const char* target, const juce::File& link)
{
    EXPECT_TRUE (link.getParentDirectory().createDirectory());
    EXPECT_EQ (symlink (target, link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
}

/** A VST3 bundle under another name, its module renamed with it, as the format requires. */
void renamedBundle (const juce::File& module, const juce::File& bundle)
{
    const auto architecture = module.getParentDirectory().getFileName();
    link (module, bundle.getChildFile ("Contents").getChildFile (architecture).getChildFile (bundle.getFileNameWithoutExtension() + ".so"));
}

const std::string notUtf8Name ("latin\xef\xbf\xbd.so"); // how the scanner shows "latin\xE9.so": U+FFFD for the byte
const std::string notUtf8Folder ("folder\xef\xbf\xbd");

const std::vector<FolderCase>& folderCases()
{
    using K = ExpectedLine::Kind;
    const auto kars = debianPlugin ("Kars-vst.so");
    const auto nekobi = debianPlugin ("Nekobi-vst.so");

    static const std::vector<FolderCase> cases {
        { "own plug-ins under other names",
          [=] (const juce::File& f) {
              EXPECT_TRUE (juce::File (VELTRO_VST2_FILE).copyFileTo (f.getChildFile ("VC renamed.so")));
              link (juce::File (VELTRO_MFX_FILE), f.getChildFile ("Chord Helper.so"));
              renamedBundle (juce::File (VELTRO_VST3_FILE), f.getChildFile ("Other Name.vst3"));
              link (getFixtureFile (false), f.getChildFile ("Fixture copy.so"));
          },
          { { K::instrument, "Fixture copy.so" } } },
        { "another instrument by the same maker",
          [=] (const juce::File& f) {
              link (makerFixture (false), f.getChildFile (makerFixture (false).getFileName()));
              link (makerFixture (true), f.getChildFile (makerFixture (true).getFileName()));
          },
          { { K::instrument, makerFixture (false).getFileName().toStdString() },
            { K::instrument, makerFixture (true).getFileName().toStdString(), true } } },
        { "folders linked in a circle",
          [=] (const juce::File& f) {
              linkTo ("../B", f.getChildFile ("A/toB"));
              linkTo ("../A", f.getChildFile ("B/toA"));
              link (nekobi, f.getChildFile ("A/Nekobi-vst.so"));
          },
          { { K::instrument, "A/Nekobi-vst.so" } } },
        { "a folder linked to itself twice",
          [=] (const juce::File& f) {
              linkTo (".", f.getChildFile ("s1"));
              linkTo (".", f.getChildFile ("s2"));
              link (kars, f.getChildFile ("Kars-vst.so"));
          },
          { { K::instrument, "Kars-vst.so" } } },
        { "one file under two names",
          [=] (const juce::File& f) {
              link (kars, f.getChildFile ("a.so"));
              link (kars, f.getChildFile ("sub/b.so"));
          },
          { { K::instrument, "a.so" } } },
        { "several folders in the paths",
          [=] (const juce::File& f) {
              EXPECT_TRUE (f.getChildFile ("first").createDirectory());
              link (getFixtureFile (false), f.getChildFile ("second/Veltro Fixture.so"));
              link (getFixtureFile (true), f.getChildFile ("second/Veltro Fixture.vst3"));
          },
          { { K::instrument, "second/Veltro Fixture.so" }, { K::instrument, "second/Veltro Fixture.vst3", true } },
          { "first", "second" } },
        { "a relative folder in the paths",
          [=] (const juce::File& f) {
              link (kars, f.getChildFile ("relative/Kars-vst.so"));
              link (nekobi, f.getChildFile ("absolute/Nekobi-vst.so"));
          },
          { { K::instrument, "absolute/Nekobi-vst.so" } },
          { "relative", "absolute" } },
        { "files and folders that cannot be read",
          [=] (const juce::File& f) {
              link (kars, f.getChildFile ("closed/Kars-vst.so"));
              EXPECT_EQ (chmod (f.getChildFile ("closed").getFullPathName().toRawUTF8(), 0), 0);
              EXPECT_TRUE (kars.copyFileTo (f.getChildFile ("locked.so")));
              EXPECT_EQ (chmod (f.getChildFile ("locked.so").getFullPathName().toRawUTF8(), 0), 0);
              // Made with the raw bytes: JUCE's text cannot hold these names.
              const auto latin = f.getFullPathName().toStdString() + "/latin\xe9.so";
              EXPECT_EQ (symlink (kars.getFullPathName().toRawUTF8(), latin.c_str()), 0);
              const auto latinFolder = f.getFullPathName().toStdString() + "/folder\xe9";
              EXPECT_EQ (mkdir (latinFolder.c_str(), 0755), 0);
              EXPECT_EQ (symlink (kars.getFullPathName().toRawUTF8(), (latinFolder + "/Kars-vst.so").c_str()), 0);
              // Listed but not searchable: its names are known, nothing under them can be opened.
              link (kars, f.getChildFile ("unsearchable/Kars-vst.so"));
              link (nekobi, f.getChildFile ("unsearchable/sub/Nekobi-vst.so"));
              EXPECT_TRUE (f.getChildFile ("unsearchable/notes.txt").replaceWithText ("not a plug-in"));
              EXPECT_EQ (chmod (f.getChildFile ("unsearchable").getFullPathName().toRawUTF8(), 0644), 0);
              link (nekobi, f.getChildFile ("open.so"));
          },
          { { K::instrument, "open.so" },
            { K::unreadable, "closed" },
            { K::unreadable, notUtf8Folder },
            { K::unreadable, notUtf8Name },
            { K::unreadable, "locked.so" },
            { K::unreadable, "unsearchable/Kars-vst.so" },
            { K::unreadable, "unsearchable/sub" } } },
    };

    return cases;
}

juce::String expectedLine (const ExpectedLine& e, const juce::File& folder)
{
    const auto file = folder.getChildFile (juce::String::fromUTF8 (e.path.c_str()));

    if (e.kind == ExpectedLine::Kind::unreadable)
        return "UNREADABLE\t" + file.getFullPathName();

    const auto d = describePlugin (file, e.vst3);
    EXPECT_TRUE (d.isInstrument) << file.getFullPathName();
    return "INSTRUMENT\t" + d.name + "\t" + d.pluginFormatName + "\t" + file.getFullPathName();
}

/** Gives the owner every permission back, so that the folder can be removed
    (not through links, which may lead in a circle).
*/
void reopen (const juce::File& folder)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto file = entry.getFile();

        if (file.isSymbolicLink())
            continue;

        chmod (file.getFullPathName().toRawUTF8(), 0755);

        if (file.isDirectory())
            reopen (file);
    }
}
} // namespace

TEST (HeadlessScan, FoldersAsMusiciansHaveThem)
{
    for (auto& c : folderCases())
    {
        SCOPED_TRACE (c.name);
        PluginFolder folder;
        const auto root = folder.getFile();
        c.build (root);

        if (! c.pathEntries.isEmpty())
        {
            juce::StringArray entries;

            for (auto& e : c.pathEntries)
                entries.add (e == "relative" ? e : root.getChildFile (e).getFullPathName());

            ::setenv ("VST_PATH", entries.joinIntoString (":").toRawUTF8(), 1);
            ::setenv ("VST3_PATH", entries.joinIntoString (":").toRawUTF8(), 1);
        }

        // Started in the folder, where a relative path would lead; permissions
        // obeyed even when the tests run as root.
        const juce::StringArray wrapper { "setpriv", "--bounding-set=-dac_override,-dac_read_search",
                                          "env", "-C", root.getFullPathName() };
        const auto run = runScanner ({ "--headless" }, wrapper);
        reopen (root);
        ASSERT_EQ (run.status, 0) << run.output;

        juce::StringArray expected;

        for (auto& e : c.expected)
            expected.add (expectedLine (e, root));

        auto lines = juce::StringArray::fromLines (run.output);
        EXPECT_EQ (inFolder (lines, root), expected) << run.output;
    }
}

namespace
{
/** A file of a folder: where it comes from, and the name it has there. */
struct FolderFile
{
    juce::File (*source)();
    const char* name;
    bool copied = false; ///< a copy of its own, not a link (a file the fixture changes)
    juce::int64 modifiedAtSeconds = 0; ///< the copy's modification time, in seconds since 1970, when not 0
};

/** A time for a copied fixture, and the environment's text of it some seconds later. */
constexpr juce::int64 copyTimeSeconds = 1600000000;

juce::String copyTimePlus (int seconds)
{
    return juce::String (copyTimeSeconds + seconds);
}

juce::File fixtureInstrument() { return getFixtureFile (false); }

/** A report that an examining child would write for an instrument "Forged" of
    this file and format (the fixture puts its own path for "{file}"), ending
    in a line break as the child's does, or without one.
*/
juce::String forgedReport (const char* file, const char* format, bool lineBreak = true)
{
    MPEPluginDescription d;
    d.name = "Forged";
    d.pluginFormatName = format;
    d.fileOrIdentifier = file;
    d.isInstrument = true;
    d.uniqueId = d.deprecatedUid = 1234;
    d.numOutputChannels = 2;
    return KnownPluginListFile::createXml ({ d }, {})->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
         + (lineBreak ? "\n" : "");
}
} // namespace

// A fixture that takes 3 s to load is listed within a limit far above that and
// blacklisted under one below it; one that never loads, under a short limit.
// (Far apart, so that a busy machine cannot turn the outcome.)
TEST (HeadlessScan, TheTimeLimitGivenDecidesWhatTakesTooLong)
{
    struct Case
    {
        juce::File (*fixture)();
        const char* seconds;
        const char* expected;
    };

    const Case cases[] = {
        { slowFixture, "2", "BLACKLISTED\t{folder}/Slow Fixture.so" },
        { slowFixture, "60", "INSTRUMENT\tSlow Fixture\tVST\t{folder}/Slow Fixture.so" },
        { hangingFixture, "2", "BLACKLISTED\t{folder}/Hanging Fixture.so" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fixture().getFileName()) + ", " + c.seconds + " s");
        PluginFolder folder;
        folder.add (c.fixture());
        expectLinesAndList (runScanner ({ "--headless", "--time-limit", c.seconds }), folder, { withFolder (c.expected, folder) });
    }
}

// Folders that tried to break the scan, each scanned on its own with the
// tests' fixture instrument beside the culprit: the scan goes on, the list is
// written, and nothing the culprit started is left running.
TEST (HeadlessScan, MisbehavingFilesAndSurroundingsLeaveTheScanWhole)
{
    const auto pidFile = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("veltro-fixture-pid", ".txt", false);

    using Environment = std::vector<std::pair<const char*, juce::String>>;

    struct Case
    {
        const char* what;
        std::vector<FolderFile> files;
        std::vector<const char*> arguments;
        Environment environment;
        std::vector<const char*> expected;
    };

    const Case cases[] = {
        { "a plug-in that leaves a process behind",
          { { forkingFixture, "Forking Fixture.so" }, { fixtureInstrument, "Veltro Fixture.so" } },
          {},
          { { "VELTRO_FIXTURE_PID_FILE", pidFile.getFullPathName() } },
          { "INSTRUMENT\tVeltro Fixture\tVST\t{folder}/Veltro Fixture.so" } },
        { "a plug-in that signals its process group",
          { { groupKillingFixture, "Group Killing Fixture.so" }, { fixtureInstrument, "Veltro Fixture.so" } },
          {},
          {},
          { "INSTRUMENT\tVeltro Fixture\tVST\t{folder}/Veltro Fixture.so", "BLACKLISTED\t{folder}/Group Killing Fixture.so" } },
        { "a temporary folder that does not exist",
          { { fixtureInstrument, "Veltro Fixture.so" } },
          {},
          { { "TMPDIR", "/nonexistent/veltro-tmp" } },
          { "INSTRUMENT\tVeltro Fixture\tVST\t{folder}/Veltro Fixture.so" } },
        { "a file name that would forge lines",
          { { fixtureInstrument, "new\nBLACKLISTED\tfake.so" } },
          {},
          {},
          { "INSTRUMENT\tnew\\nBLACKLISTED\\tfake\tVST\t{folder}/new\\nBLACKLISTED\\tfake.so" } },
        { "a file name with a delete character",
          { { fixtureInstrument, "del\x7fname.so" } },
          {},
          {},
          { "INSTRUMENT\tdel\\x7Fname\tVST\t{folder}/del\\x7Fname.so" } },
        { "a time limit too large for milliseconds in 32 bits",
          { { fixtureInstrument, "Veltro Fixture.so" } },
          { "--time-limit", "3000000" },
          {},
          { "INSTRUMENT\tVeltro Fixture\tVST\t{folder}/Veltro Fixture.so" } },
        { "a time limit too large for seconds in 32 bits",
          { { fixtureInstrument, "Veltro Fixture.so" } },
          { "--time-limit", "3000000000" },
          {},
          { "INSTRUMENT\tVeltro Fixture\tVST\t{folder}/Veltro Fixture.so" } },
        { "a plug-in that forges a report of another file and ends",
          { { forgingFixture, "Forging Fixture.so" }, { fixtureInstrument, "Veltro Fixture.so" } },
          {},
          { { "VELTRO_FIXTURE_REPORT", forgedReport ("/etc/passwd", "VST") }, { "VELTRO_FIXTURE_THEN_EXIT", "1" } },
          { "INSTRUMENT\tVeltro Fixture\tVST\t{folder}/Veltro Fixture.so", "BLACKLISTED\t{folder}/Forging Fixture.so" } },
        { "a plug-in that forges a report of another file and then loads",
          { { forgingFixture, "Forging Fixture.so" } },
          {},
          { { "VELTRO_FIXTURE_REPORT", forgedReport ("/etc/passwd", "VST") } },
          { "BLACKLISTED\t{folder}/Forging Fixture.so" } },
        { "a plug-in that forges a report of itself in another format and ends",
          { { forgingFixture, "Forging Fixture.so" } },
          {},
          { { "VELTRO_FIXTURE_REPORT", forgedReport ("{file}", "VST3") }, { "VELTRO_FIXTURE_THEN_EXIT", "1" } },
          { "BLACKLISTED\t{folder}/Forging Fixture.so" } },
        { "a plug-in that forges a second report of itself and then loads",
          { { forgingFixture, "Forging Fixture.so" } },
          {},
          { { "VELTRO_FIXTURE_REPORT", forgedReport ("{file}", "VST") } },
          { "BLACKLISTED\t{folder}/Forging Fixture.so" } },
        // Its forgery and the child's report make one line: only the line as a whole is not the child's form.
        { "a plug-in that forges a report of itself without a line break and then loads",
          { { forgingFixture, "Forging Fixture.so" } },
          {},
          { { "VELTRO_FIXTURE_REPORT", forgedReport ("{file}", "VST", false) } },
          { "BLACKLISTED\t{folder}/Forging Fixture.so" } },
        { "a plug-in whose file changes each time it is loaded",
          { { selfTouchingFixture, "Self Touching Fixture.so", true }, { fixtureInstrument, "Veltro Fixture.so" } },
          {},
          {},
          { "INSTRUMENT\tVeltro Fixture\tVST\t{folder}/Veltro Fixture.so", "UNREADABLE\t{folder}/Self Touching Fixture.so" } },
        { "a plug-in whose file changes at its first two examinations, then stays",
          { { selfTouchingFixture, "Self Touching Fixture.so", true, copyTimeSeconds } },
          {},
          { { "VELTRO_FIXTURE_TOUCH_UNTIL", copyTimePlus (2) } },
          { "INSTRUMENT\tSelf Touching Fixture\tVST\t{folder}/Self Touching Fixture.so" } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PluginFolder folder;
        pidFile.deleteFile();

        for (auto& f : c.files)
        {
            if (f.copied)
            {
                const auto copy = folder.getFile().getChildFile (f.name);
                EXPECT_TRUE (f.source().copyFileTo (copy));

                if (f.modifiedAtSeconds != 0)
                    EXPECT_TRUE (copy.setLastModificationTime (juce::Time (f.modifiedAtSeconds * 1000)));
            }
            else
                folder.add (f.source(), f.name);
        }

        juce::StringArray arguments ("--headless");

        for (auto* a : c.arguments)
            arguments.add (a);

        juce::StringPairArray environment;

        for (auto& [variable, value] : c.environment)
            environment.set (variable, value);

        juce::StringArray expected;

        for (auto* line : c.expected)
            expected.add (withFolder (line, folder));

        expectLinesAndList (runScanner (arguments, {}, environment), folder, expected);

        // The forking fixture says which process it left behind.
        if (environment.containsKey ("VELTRO_FIXTURE_PID_FILE"))
        {
            ASSERT_TRUE (pidFile.existsAsFile()) << "the forking fixture was never loaded";
            const auto leftover = pidFile.loadFileAsString().getIntValue();
            ASSERT_GT (leftover, 0);
            EXPECT_TRUE (pollUntil ([&] { return ! ProcessTable::isRunning (leftover); }, hangLimitMs))
                << "the process the plug-in started still runs";
            ::kill (leftover, SIGKILL);
        }
    }

    pidFile.deleteFile();
}

// A scanner killed while a child examines a hanging plug-in takes the child with it.
TEST (HeadlessScan, AKilledScannerLeavesNoExaminingChild)
{
    PluginFolder folder;
    folder.add (hangingFixture());
    KnownPluginListFile::getDefaultFile().deleteFile();

    StartedProgram scanner ({ scannerProgram().getFullPathName(), "--headless", "--time-limit", "3600" });
    ASSERT_TRUE (scanner.started());

    const auto examiner = examiningChildOf (scanner, "Hanging Fixture.so");
    ASSERT_NE (examiner, 0) << "no child examined the hanging fixture";

    scanner.sendSignal (SIGKILL);
    ASSERT_TRUE (scanner.waitForExit (hangLimitMs));
    EXPECT_TRUE (pollUntil ([&] { return ! ProcessTable::isRunning (examiner); }, hangLimitMs))
        << "the examining child outlived the scanner";
    ::kill (examiner, SIGKILL);
    EXPECT_FALSE (KnownPluginListFile::getDefaultFile().exists());
}

// Temporary files of writes killed half-way are removed by the next write; other files stay.
TEST (HeadlessScan, AWriteRemovesWhatKilledWritesLeftBesideTheList)
{
    PluginFolder folder;
    folder.add (getFixtureFile (false));

    const auto listFolder = KnownPluginListFile::getDefaultFile().getParentDirectory();
    ASSERT_TRUE (listFolder.createDirectory());

    const juce::StringArray leftovers { "Plugin Scanner_temp1a2b3c4d.settings", "Plugin Scanner_tempffff0000.settings" };
    const juce::StringArray others { "Plugin Scanner_template.settings", "Plugin Scanner_temp1a2b.txt", "notes.settings" };

    for (auto& name : leftovers)
        ASSERT_TRUE (listFolder.getChildFile (name).replaceWithText ("<PROPERTIES>"));

    for (auto& name : others)
        ASSERT_TRUE (listFolder.getChildFile (name).replaceWithText ("kept"));

    const auto run = runScanner ({ "--headless" });
    ASSERT_EQ (run.status, 0) << run.output;

    juce::StringArray present;

    for (auto& f : listFolder.findChildFiles (juce::File::findFiles, false, "*"))
        present.add (f.getFileName());

    present.sort (false);
    juce::StringArray expected (others);
    expected.add ("Plugin Scanner.settings");
    expected.sort (false);
    EXPECT_EQ (present, expected);
    listFolder.deleteRecursively();
}

// Two writers of the list at once: while one holds the folder, half-way
// through its write, a scan writes the list without taking that writer's
// temporary file for a leftover; once the folder is free, a write tidies it.
TEST (HeadlessScan, AWriteLeavesTheTemporaryFileOfAnotherWriterAtWork)
{
    PluginFolder folder;
    folder.add (getFixtureFile (false));

    const auto listFolder = KnownPluginListFile::getDefaultFile().getParentDirectory();
    ASSERT_TRUE (listFolder.createDirectory());
    const auto inUse = listFolder.getChildFile ("Plugin Scanner_temp0123abcd.settings");

    {
        const Zel::Platform::FolderLock otherWriter (listFolder, 0);
        ASSERT_TRUE (otherWriter.isLocked());
        ASSERT_TRUE (inUse.replaceWithText ("<PROPERTIES/>"));

        const auto run = runScanner ({ "--headless" });
        ASSERT_EQ (run.status, 0) << run.output;
        EXPECT_TRUE (inUse.existsAsFile()) << "the scan removed a file that another writer was still writing";
        EXPECT_NE (readKnownPlugins (KnownPluginListFile::getDefaultFile()), nullptr);
    }

    // The other writer ended without finishing (killed): now a leftover.
    const auto run = runScanner ({ "--headless" });
    ASSERT_EQ (run.status, 0) << run.output;
    EXPECT_FALSE (inUse.exists());
    listFolder.deleteRecursively();
}

// What changes between the search and a file's examination, or during it: a
// file closed meanwhile (or its folder) is named, not dropped; a file
// replaced while it is examined is examined again, so that the list holds the
// new file's description with the new file's time.
TEST (HeadlessScan, FilesThatChangeDuringTheScanAreNamedOrExaminedAgain)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File& folder)> build, change;
        std::function<juce::StringArray (const juce::File& folder)> expected;
    };

    const auto heldFile = [] (const juce::File& f) { return f.getChildFile ("Slow Fixture.so"); };
    const auto kars = debianPlugin ("Kars-vst.so");

    const Case cases[] = {
        { "a folder closed after the search",
          [&] (const juce::File& f) {
              EXPECT_TRUE (slowFixture().copyFileTo (heldFile (f)));
              link (kars, f.getChildFile ("later/Kars-vst.so"));
          },
          [] (const juce::File& f) { EXPECT_EQ (chmod (f.getChildFile ("later").getFullPathName().toRawUTF8(), 0), 0); },
          [&] (const juce::File& f) {
              return juce::StringArray { "INSTRUMENT\tSlow Fixture\tVST\t" + heldFile (f).getFullPathName(),
                                         "UNREADABLE\t" + f.getChildFile ("later/Kars-vst.so").getFullPathName() };
          } },
        { "a file closed after the search",
          [&] (const juce::File& f) {
              EXPECT_TRUE (slowFixture().copyFileTo (heldFile (f)));
              EXPECT_TRUE (kars.copyFileTo (f.getChildFile ("later.so")));
          },
          [] (const juce::File& f) { EXPECT_EQ (chmod (f.getChildFile ("later.so").getFullPathName().toRawUTF8(), 0), 0); },
          [&] (const juce::File& f) {
              return juce::StringArray { "INSTRUMENT\tSlow Fixture\tVST\t" + heldFile (f).getFullPathName(),
                                         "UNREADABLE\t" + f.getChildFile ("later.so").getFullPathName() };
          } },
        { "a file replaced while it is examined",
          [&] (const juce::File& f) { EXPECT_TRUE (slowFixture().copyFileTo (heldFile (f))); },
          [&] (const juce::File& f) {
              // Another instrument, with a time of its own, renamed over the file.
              const auto replacement = f.getChildFile ("replacement.tmp");
              EXPECT_TRUE (kars.copyFileTo (replacement));
              EXPECT_TRUE (replacement.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0)));
              EXPECT_TRUE (replacement.moveFileTo (heldFile (f)));
          },
          [&] (const juce::File& f) { return juce::StringArray { "INSTRUMENT\tSlow Fixture\tVST\t" + heldFile (f).getFullPathName() }; } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PluginFolder folder;
        const auto root = folder.getFile();
        c.build (root);

        // The slow fixture loads once this file is gone: the scan waits there while the test changes the folder.
        const auto hold = root.getSiblingFile (root.getFileName() + "-hold");
        ASSERT_TRUE (hold.replaceWithText ("hold"));

        // Permissions obeyed even when the tests run as root.
        juce::StringPairArray environment;
        environment.set ("VELTRO_FIXTURE_HOLD_FILE", hold.getFullPathName());
        StartedProgram scanner ({ "setpriv", "--bounding-set=-dac_override,-dac_read_search",
                                  scannerProgram().getFullPathName(), "--headless" },
                                environment);
        ASSERT_TRUE (scanner.started());
        EXPECT_NE (examiningChildOf (scanner, "Slow Fixture.so"), 0) << "no child examined the slow fixture";

        c.change (root);
        hold.deleteFile();
        ASSERT_TRUE (scanner.waitForExit (hangLimitMs)) << "the scanner hung";
        reopen (root);

        ScannerTestKit::Run run;
        run.output = scanner.getOutput();
        run.status = scanner.getExitStatus();
        expectLinesAndList (run, folder, c.expected (root));

        // What the list holds is the description of the file that is there now, with its time.
        const auto known = readKnownPlugins (KnownPluginListFile::getDefaultFile());
        ASSERT_NE (known, nullptr);
        EXPECT_EQ (inFolder (pluginElements (*known), root), juce::StringArray (asText (expectedInstrument (heldFile (root).getFullPathName(), false))));
    }
}
