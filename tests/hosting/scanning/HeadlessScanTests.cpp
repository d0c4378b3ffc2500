#include "common/ScannerTestKit.h"
#include "hosting/CustomKnownPluginList.h"

#include <algorithm>

// The scanner program without its window, as scripts run it: a folder with the
// tests' fixture instrument (VST2 and VST3), Debian's instruments, an effect,
// this product's own plug-ins, a file that is no plug-in, and two files that
// crash or hang as they are instantiated.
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

TEST (HeadlessScan, ListsExactlyTheInstrumentsAndBlacklistsWhatCrashesOrHangs)
{
    PluginFolder folder;
    const auto fixture2 = folder.add (getFixtureFile (false));
    const auto fixture3 = folder.add (getFixtureFile (true));
    const auto nekobi = folder.add (debianPlugin ("Nekobi-vst.so"));
    const auto kars = folder.add (debianPlugin ("Kars-vst.so"));
    const auto amsynth = folder.add (debianPlugin ("amsynth_vst.so"));
    folder.add (debianPlugin ("MVerb-vst.so")); // an effect
    const auto crashing = folder.add (crashingFixture());
    const auto hanging = folder.add (hangingFixture());

    for (auto& own : ownPlugins())
        folder.add (own);

    ASSERT_TRUE (folder.getFile().getChildFile ("Not a plug-in.so").replaceWithText ("text"));

    const auto run = runScanner ({ "--headless", "--time-limit", juce::String (timeLimitSeconds) });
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
    expectedLines.add ("BLACKLISTED\t" + hanging);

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
    EXPECT_EQ (blacklisted (*known), juce::StringArray (crashing, hanging));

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
    ASSERT_EQ (runScanner ({ "--headless", "--time-limit", juce::String (timeLimitSeconds) }).status, 0);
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
