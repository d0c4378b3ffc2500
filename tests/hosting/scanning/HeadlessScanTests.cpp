#include "common/ScannerTestKit.h"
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
              // Made with the raw bytes: JUCE's text cannot hold this name.
              const auto latin = f.getFullPathName().toStdString() + "/latin\xe9.so";
              EXPECT_EQ (symlink (kars.getFullPathName().toRawUTF8(), latin.c_str()), 0);
              link (nekobi, f.getChildFile ("open.so"));
          },
          { { K::instrument, "open.so" },
            { K::unreadable, "closed" },
            { K::unreadable, notUtf8Name },
            { K::unreadable, "locked.so" } } },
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
};

juce::File fixtureInstrument() { return getFixtureFile (false); }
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

    struct Case
    {
        const char* what;
        std::vector<FolderFile> files;
        std::vector<const char*> arguments;
        const char* variable;
        juce::String value;
        std::vector<const char*> expected;
    };

    const Case cases[] = {
        { "a plug-in that leaves a process behind",
          { { forkingFixture, "Forking Fixture.so" }, { fixtureInstrument, "Veltro Fixture.so" } },
          {},
          "VELTRO_FIXTURE_PID_FILE",
          pidFile.getFullPathName(),
          { "INSTRUMENT\tVeltro Fixture\tVST\t{folder}/Veltro Fixture.so" } },
        { "a plug-in that signals its process group",
          { { groupKillingFixture, "Group Killing Fixture.so" }, { fixtureInstrument, "Veltro Fixture.so" } },
          {},
          nullptr,
          {},
          { "INSTRUMENT\tVeltro Fixture\tVST\t{folder}/Veltro Fixture.so", "BLACKLISTED\t{folder}/Group Killing Fixture.so" } },
        { "a temporary folder that does not exist",
          { { fixtureInstrument, "Veltro Fixture.so" } },
          {},
          "TMPDIR",
          "/nonexistent/veltro-tmp",
          { "INSTRUMENT\tVeltro Fixture\tVST\t{folder}/Veltro Fixture.so" } },
        { "a file name that would forge lines",
          { { fixtureInstrument, "new\nBLACKLISTED\tfake.so" } },
          {},
          nullptr,
          {},
          { "INSTRUMENT\tnew\\nBLACKLISTED\\tfake\tVST\t{folder}/new\\nBLACKLISTED\\tfake.so" } },
        { "a time limit too large for milliseconds in 32 bits",
          { { fixtureInstrument, "Veltro Fixture.so" } },
          { "--time-limit", "3000000" },
          nullptr,
          {},
          { "INSTRUMENT\tVeltro Fixture\tVST\t{folder}/Veltro Fixture.so" } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PluginFolder folder;
        pidFile.deleteFile();

        for (auto& f : c.files)
            folder.add (f.source(), f.name);

        juce::StringArray arguments ("--headless");

        for (auto* a : c.arguments)
            arguments.add (a);

        juce::StringPairArray environment;

        if (c.variable != nullptr)
            environment.set (c.variable, c.value);

        juce::StringArray expected;

        for (auto* line : c.expected)
            expected.add (withFolder (line, folder));

        expectLinesAndList (runScanner (arguments, {}, environment), folder, expected);

        // The forking fixture says which process it left behind.
        if (c.variable != nullptr && juce::String (c.variable) == "VELTRO_FIXTURE_PID_FILE")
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
