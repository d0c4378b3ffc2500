#include "common/UniqueFolder.h"
#include "hosting/scanning/ExaminationRecord.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// The record that a scanner ended during an examination leaves behind: read
// back as written, and anything else in its place (wrong form, another
// format, a relative path, too large, not a regular file) counts as no record.
TEST (ExaminationRecord, IsReadBackAsWrittenAndAnythingElseCountsAsNone)
{
    const auto folder = makeUniqueTemporaryFolder ("veltro-record");
    const auto file = folder.getChildFile ("Plugin Scanner.examining");
    ExaminationRecord record (file);

    EXPECT_FALSE (record.readLeftOver().has_value()) << "no record yet";

    const ExaminationRecord::Entry examined { "VST3", "/plug-ins/new\nline & \"quotes\".vst3" };
    ASSERT_TRUE (record.begin (examined));
    ASSERT_TRUE (record.readLeftOver().has_value());
    EXPECT_TRUE (*record.readLeftOver() == examined);

    record.end();
    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (record.readLeftOver().has_value());

    struct Case
    {
        const char* what;
        std::function<void()> make;
    };

    const Case cases[] = {
        { "empty", [&] { file.replaceWithText ({}); } },
        { "text", [&] { file.replaceWithText ("not a record"); } },
        { "another element", [&] { file.replaceWithText ("<PLUGIN format=\"VST\" file=\"/a.so\"/>"); } },
        { "another format", [&] { file.replaceWithText ("<EXAMINING format=\"AU\" file=\"/a.so\"/>"); } },
        { "a relative path", [&] { file.replaceWithText ("<EXAMINING format=\"VST\" file=\"a.so\"/>"); } },
        { "cut short", [&] { file.replaceWithText ("<EXAMINING format=\"VST\" file=\"/a.s"); } },
        { "too large", [&] { file.replaceWithText ("<EXAMINING format=\"VST\" file=\"/" + juce::String::repeatedString ("a", (int) ExaminationRecord::maxFileSize) + "\"/>"); } },
        { "a named pipe", [&] { mkfifo (file.getFullPathName().toRawUTF8(), 0600); } },
        { "a link to an endless device", [&] { symlink ("/dev/zero", file.getFullPathName().toRawUTF8()); } },
        { "a folder", [&] { file.createDirectory(); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.make();
        EXPECT_FALSE (record.readLeftOver().has_value());
        file.deleteRecursively();
    }

    folder.deleteRecursively();
}
