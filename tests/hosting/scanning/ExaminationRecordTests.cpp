#include "common/ScannerTestKit.h"
#include "common/UniqueFolder.h"

#include <sys/stat.h>
#include <unistd.h>

// The records of the files that scans are examining: each scan's own while it
// runs, never taken for a left-over by another; what a scan ended half-way
// left behind, taken once and kept until a scan has run to its end; and
// anything else in a record's place (wrong form, another format, a relative
// path, too large, not a regular file, a link) names nothing and is never
// written through.
using namespace ScannerTestKit;

namespace
{
const ExaminationRecord::Entry examined { "VST3", "/plug-ins/new\nline & \"quotes\".vst3" };
const ExaminationRecord::Entry other { "VST", "/plug-ins/other.so" };

/** The names of the record files in folder, in the order of the record names. */
juce::StringArray recordFilesIn (const juce::File& first)
{
    juce::StringArray present;

    for (auto& name : ExaminationRecord (first).getRecordNames())
        if (first.getSiblingFile (name).existsAsFile())
            present.add (name);

    return present;
}
} // namespace

TEST (ExaminationRecord, EachScanKeepsItsOwnAndTakesOnlyWhatEndedScansLeft)
{
    const auto folder = makeUniqueTemporaryFolder ("veltro-record");
    const auto first = folder.getChildFile ("Plugin Scanner.examining");

    {
        ExaminationRecord running (first);
        ASSERT_TRUE (running.begin (examined));
        EXPECT_EQ (recordFilesIn (first), juce::StringArray ("Plugin Scanner.examining"));

        // Another scan at once: the running scan's record is not a left-over, and it keeps one of its own.
        ExaminationRecord beside (first);
        EXPECT_TRUE (beside.takeLeftOvers().empty());
        ASSERT_TRUE (beside.begin (other));
        EXPECT_EQ (recordFilesIn (first), juce::StringArray ("Plugin Scanner.examining", "Plugin Scanner 2.examining"));
        beside.end();
        beside.finish();

        // Its end removed only its own.
        EXPECT_EQ (recordFilesIn (first), juce::StringArray ("Plugin Scanner.examining"));
        EXPECT_TRUE (ExaminationRecord (first).takeLeftOvers().empty());
    }

    // A scan that stops early (here: never finished) leaves no record.
    EXPECT_TRUE (recordFilesIn (first).isEmpty());

    // Scans ended half-way, one of them between two files: what they examined is read back.
    leaveRecordOfAnEndedScan (first, examined);
    leaveRecordOfAnEndedScan (first, other);
    EXPECT_EQ (recordFilesIn (first), juce::StringArray ("Plugin Scanner.examining", "Plugin Scanner 2.examining"));

    {
        ExaminationRecord taking (first);
        const auto leftOvers = taking.takeLeftOvers();
        ASSERT_EQ (leftOvers.size(), 2u);
        EXPECT_TRUE (leftOvers[0] == examined);
        EXPECT_TRUE (leftOvers[1] == other);

        // Taken: another scan at once finds none of them.
        EXPECT_TRUE (ExaminationRecord (first).takeLeftOvers().empty());

        // The taking scan's own record lies beside them.
        ASSERT_TRUE (taking.begin (other));
        EXPECT_EQ (recordFilesIn (first).size(), 3);
    }

    // The taking scan stopped early: the left-overs stay for the next scan, its own record does not.
    EXPECT_EQ (recordFilesIn (first), juce::StringArray ("Plugin Scanner.examining", "Plugin Scanner 2.examining"));

    {
        ExaminationRecord taking (first);
        EXPECT_EQ (taking.takeLeftOvers().size(), 2u);
        ASSERT_TRUE (taking.begin (other));
        taking.end();
        taking.finish();
    }

    // A scan that ran to its end has removed them: the scan after it examines those files again.
    EXPECT_TRUE (recordFilesIn (first).isEmpty());
    EXPECT_TRUE (ExaminationRecord (first).takeLeftOvers().empty());

    // A scan ended between two files names none.
    {
        const auto answer = runInForkedCopy ([&] {
            auto* record = new ExaminationRecord (first);
            record->begin (examined);
            record->end();
            return juce::String();
        }, 64 * 1024 * 1024);
        ASSERT_EQ (answer, juce::String());
        EXPECT_EQ (recordFilesIn (first).size(), 1);
        ExaminationRecord taking (first);
        EXPECT_TRUE (taking.takeLeftOvers().empty());
        taking.finish();
        EXPECT_TRUE (recordFilesIn (first).isEmpty()) << "a record naming no file was left in place";
    }

    folder.deleteRecursively();
}

TEST (ExaminationRecord, AnythingElseInARecordsPlaceNamesNothingAndIsNeverWrittenThrough)
{
    const auto folder = makeUniqueTemporaryFolder ("veltro-record");
    const auto file = folder.getChildFile ("Plugin Scanner.examining");
    const auto target = folder.getChildFile ("elsewhere.txt");
    const juce::String record ("<EXAMINING format=\"VST\" file=\"/a.so\"/>");

    struct Case
    {
        const char* what;
        std::function<void()> make;
        bool removedAtTheEnd; ///< junk in a record's own form is tidied; anything else stays as it is
    };

    const Case cases[] = {
        { "empty (a record being made this moment)", [&] { file.replaceWithText ({}); }, false },
        { "text", [&] { file.replaceWithText ("not a record"); }, true },
        { "another element", [&] { file.replaceWithText ("<PLUGIN format=\"VST\" file=\"/a.so\"/>"); }, true },
        { "another format", [&] { file.replaceWithText ("<EXAMINING format=\"AU\" file=\"/a.so\"/>"); }, true },
        { "a relative path", [&] { file.replaceWithText ("<EXAMINING format=\"VST\" file=\"a.so\"/>"); }, true },
        { "cut short", [&] { file.replaceWithText ("<EXAMINING format=\"VST\" file=\"/a.s"); }, true },
        { "too large", [&] { file.replaceWithText ("<EXAMINING format=\"VST\" file=\"/" + juce::String::repeatedString ("a", (int) ExaminationRecord::maxFileSize) + "\"/>"); }, true },
        { "a named pipe", [&] { mkfifo (file.getFullPathName().toRawUTF8(), 0600); }, false },
        { "a link to an endless device", [&] { symlink ("/dev/zero", file.getFullPathName().toRawUTF8()); }, false },
        { "a folder", [&] { file.createDirectory(); }, false },
        { "a link to a record", [&] { target.replaceWithText (record); symlink (target.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()); }, false },
        { "a link to nowhere", [&] { symlink (target.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()); }, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.make();
        const auto kind = [&] { struct stat s; return lstat (file.getFullPathName().toRawUTF8(), &s) == 0 ? (int) (s.st_mode & S_IFMT) : -1; };
        const auto before = kind();
        const auto targetBefore = target.exists() ? target.loadFileAsString() : juce::String ("(none)");

        {
            ExaminationRecord scan (file);
            EXPECT_TRUE (scan.takeLeftOvers().empty());

            // The scan's own record goes beside it, never into it.
            ASSERT_TRUE (scan.begin (examined));
            EXPECT_EQ (kind(), before);
            EXPECT_EQ (target.exists() ? target.loadFileAsString() : juce::String ("(none)"), targetBefore);
            scan.end();
            scan.finish();
        }

        EXPECT_EQ (kind(), c.removedAtTheEnd ? -1 : before);
        EXPECT_EQ (target.exists() ? target.loadFileAsString() : juce::String ("(none)"), targetBefore);
        EXPECT_FALSE (file.getSiblingFile ("Plugin Scanner 2.examining").exists());

        file.deleteRecursively();
        target.deleteFile();
    }

    folder.deleteRecursively();
}
