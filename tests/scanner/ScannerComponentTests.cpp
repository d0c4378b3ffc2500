#include "common/ScannerTestKit.h"
#include "common/MessagePump.h"
#include "common/PermissionsObeyed.h"
#include "common/Snapshot.h"
#include "gui/scanner/ScannerComponent.h"
#include "gui/scanner/ScannerWindow.h"
#include "hosting/CustomKnownPluginList.h"

#include <sys/stat.h>
#include <unistd.h>

// The scanner's window content, scanning in-process with the real program as
// its examining child: progress, the instruments with their ticks, saving,
// closing half-way and a scan that cannot run.
using namespace ScannerTestKit;

namespace
{
struct Rig
{
    explicit Rig (juce::File list = KnownPluginListFile::getDefaultFile())
        : listFile (list)
        , scanner (std::make_unique<ScannerComponent> (settings(), listFile, [this] { ++saves; }))
    {
    }

    bool waitForFinish()
    {
        return MessagePump::runUntil ([this] { return scanner->isScanFinished(); });
    }

    juce::File listFile;
    int saves = 0;
    std::unique_ptr<ScannerComponent> scanner;
};

/** Saves an image of the component into the snapshot folder, for looking at. */
void keepSnapshot (juce::Component& c, const juce::String& name)
{
    Snapshot::saveImageTo (juce::File (VELTRO_SCANNER_SNAPSHOT_FOLDER), c.createComponentSnapshot (c.getLocalBounds()), name);
}
} // namespace

TEST (ScannerComponent, ShowsTheFileAndCountThenTheInstrumentsTickedAndSavesTheTicks)
{
    PluginFolder folder;
    const auto crashing = folder.add (crashingFixture());
    const auto nekobi = folder.add (debianPlugin ("Nekobi-vst.so"));
    const auto slow = folder.add (slowFixture());
    const auto fixture = folder.add (getFixtureFile (false));

    // The slow fixture loads once this file is gone: the scan waits there as long as the test needs.
    const auto hold = folder.getFile().getSiblingFile (folder.getFile().getFileName() + "-hold");
    ASSERT_TRUE (hold.replaceWithText ("hold"));
    ::setenv ("VELTRO_FIXTURE_HOLD_FILE", hold.getFullPathName().toRawUTF8(), 1);

    Rig rig;
    auto& s = *rig.scanner;
    EXPECT_FALSE (s.getSaveButton().isEnabled());

    ASSERT_TRUE (MessagePump::runUntil ([&] { return s.getCurrentFileText() == slow; }, hangLimitMs));
    EXPECT_EQ (s.getProgressText(), "3 of 4");
    EXPECT_FALSE (s.getSaveButton().isEnabled());
    keepSnapshot (s, "scanning");
    hold.deleteFile();

    ASSERT_TRUE (rig.waitForFinish());
    ::unsetenv ("VELTRO_FIXTURE_HOLD_FILE");
    ASSERT_EQ (s.getNumInstruments(), 3);
    EXPECT_EQ (s.getInstrument (0).name, "Nekobi-vst");
    EXPECT_EQ (s.getInstrument (1).fileOrIdentifier, slow);
    EXPECT_EQ (s.getInstrument (2).fileOrIdentifier, fixture);

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (s.getMpeTick (i).getToggleState());

    EXPECT_TRUE (s.getSaveButton().isEnabled());
    keepSnapshot (s, "scanned");

    // Nothing is written before the button.
    EXPECT_FALSE (rig.listFile.exists());

    s.getMpeTick (0).setToggleState (false, juce::sendNotificationSync);
    s.getSaveButton().triggerClick();
    MessagePump::runPending();
    EXPECT_EQ (rig.saves, 1);
    EXPECT_TRUE (s.getMessage().isEmpty());

    const auto known = readKnownPlugins (rig.listFile);
    ASSERT_NE (known, nullptr);
    ASSERT_EQ (known->getNumChildElements(), 4);
    EXPECT_EQ (known->getChildElement (0)->getStringAttribute ("file"), nekobi);
    EXPECT_EQ (known->getChildElement (0)->getStringAttribute ("doesSupportMPE"), "0");
    EXPECT_EQ (known->getChildElement (2)->getStringAttribute ("file"), fixture);
    EXPECT_EQ (known->getChildElement (2)->getStringAttribute ("doesSupportMPE"), "1");
    EXPECT_EQ (blacklisted (*known), juce::StringArray (crashing));

    // The plug-in offers only the ticked instruments.
    CustomKnownPluginList list (rig.listFile);
    ASSERT_TRUE (list.reloadIfChanged());
    ASSERT_EQ (list.getNumTypes(), 2);
    rig.listFile.deleteFile();
}

TEST (ScannerComponent, ClosingHalfWayLeavesTheEarlierListByteForByte)
{
    PluginFolder folder;
    const auto hanging = folder.add (hangingFixture());
    folder.add (debianPlugin ("Nekobi-vst.so"));

    const auto listFile = KnownPluginListFile::getDefaultFile();
    ASSERT_TRUE (listFile.getParentDirectory().createDirectory());
    const juce::String earlier ("<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"pluginList\"><KNOWNPLUGINS/></VALUE>\n</PROPERTIES>\n");
    ASSERT_TRUE (listFile.replaceWithText (earlier));
    juce::MemoryBlock before;
    ASSERT_TRUE (listFile.loadFileAsData (before));

    {
        Rig rig (listFile);
        ASSERT_TRUE (MessagePump::runUntil ([&] { return rig.scanner->getCurrentFileText() == hanging; }));
        rig.scanner.reset(); // the window closed: the hanging child is killed, nothing saved
        EXPECT_EQ (rig.saves, 0);
    }

    juce::MemoryBlock after;
    ASSERT_TRUE (listFile.loadFileAsData (after));
    EXPECT_EQ (after, before);
    EXPECT_EQ (listFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    listFile.deleteFile();
}

TEST (ScannerComponent, AScanThatCannotRunSaysWhyAndOffersNoSave)
{
    PluginFolder folder;
    folder.add (getFixtureFile (false));

    const auto listFile = KnownPluginListFile::getDefaultFile();
    ASSERT_TRUE (listFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (listFile.replaceWithText ("the earlier list"));

    // An examining program that ends without a word, as a broken installation would.
    auto s = settings();
    s.program = juce::File ("/bin/true");
    ScannerComponent scanner (s, listFile, [] { FAIL() << "saved"; });
    ASSERT_TRUE (MessagePump::runUntil ([&] { return scanner.isScanFinished(); }, hangLimitMs));

    EXPECT_TRUE (scanner.getMessage().startsWith ("The scan cannot run")) << scanner.getMessage();
    EXPECT_EQ (scanner.getNumInstruments(), 0);
    EXPECT_FALSE (scanner.getSaveButton().isEnabled());
    keepSnapshot (scanner, "cannot-run");
    EXPECT_EQ (listFile.loadFileAsString(), "the earlier list");
    listFile.deleteFile();
}

TEST (ScannerComponent, ARescanKeepsTheMusiciansTicksAndTicksNewInstruments)
{
    PluginFolder folder;
    const auto nekobi = folder.add (debianPlugin ("Nekobi-vst.so"));
    const auto fixture = folder.add (getFixtureFile (false));
    // One file, two instruments: each keeps its own tick.
    folder.add (shellFixture());

    const auto scanAndSave = [] (const std::function<void (ScannerComponent&)>& change) {
        Rig rig;
        EXPECT_TRUE (rig.waitForFinish());
        auto& s = *rig.scanner;
        juce::StringArray ticks;

        for (int i = 0; i < s.getNumInstruments(); ++i)
            ticks.add (juce::File (s.getInstrument (i).fileOrIdentifier).getFileName() + " " + s.getInstrument (i).name
                       + (s.getMpeTick (i).getToggleState() ? " ticked" : " unticked"));

        change (s);
        s.getSaveButton().triggerClick();
        MessagePump::runPending();
        EXPECT_EQ (rig.saves, 1);
        return ticks;
    };

    // The first scan ticks all; the musician unticks Nekobi and the shell's first instrument.
    EXPECT_EQ (scanAndSave ([] (ScannerComponent& s) {
                   s.getMpeTick (0).setToggleState (false, juce::sendNotificationSync);
                   s.getMpeTick (1).setToggleState (false, juce::sendNotificationSync);
               }),
               juce::StringArray ({ "Nekobi-vst.so Nekobi-vst ticked", "Shell Fixture.so Shell Fixture One ticked",
                                    "Shell Fixture.so Shell Fixture Two ticked", "Veltro Fixture.so Veltro Fixture ticked" }));

    // A rescan keeps that, and a new instrument starts ticked.
    const auto kars = folder.add (debianPlugin ("Kars-vst.so"));
    EXPECT_EQ (scanAndSave ([] (ScannerComponent&) {}),
               juce::StringArray ({ "Kars-vst.so Kars-vst ticked", "Nekobi-vst.so Nekobi-vst unticked",
                                    "Shell Fixture.so Shell Fixture One unticked", "Shell Fixture.so Shell Fixture Two ticked",
                                    "Veltro Fixture.so Veltro Fixture ticked" }));

    const auto listFile = KnownPluginListFile::getDefaultFile();
    auto known = readKnownPlugins (listFile);
    ASSERT_NE (known, nullptr);
    EXPECT_EQ (known->getChildByAttribute ("file", nekobi)->getStringAttribute ("doesSupportMPE"), "0");

    // Without a window every instrument is marked, as before.
    const auto run = runScanner ({ "--headless" });
    ASSERT_EQ (run.status, 0) << run.output;
    known = readKnownPlugins (listFile);
    ASSERT_NE (known, nullptr);

    for (auto* file : { &nekobi, &fixture, &kars })
    {
        auto* element = known->getChildByAttribute ("file", *file);
        ASSERT_NE (element, nullptr) << *file;
        EXPECT_EQ (element->getStringAttribute ("doesSupportMPE"), "1") << *file;
    }

    listFile.deleteFile();
}

// A window opened before the program ran without a window does not save over
// the newer list: it says so, and its button scans again; the rescan keeps
// the ticks given in the window and then saves.
TEST (ScannerComponent, ANewerListSavedMeanwhileIsNotReplacedWithoutAWord)
{
    PluginFolder folder;
    const auto nekobi = folder.add (debianPlugin ("Nekobi-vst.so"));
    const auto fixture = folder.add (getFixtureFile (false));

    Rig rig;
    auto& s = *rig.scanner;
    ASSERT_TRUE (rig.waitForFinish());
    ASSERT_EQ (s.getNumInstruments(), 2);
    s.getMpeTick (0).setToggleState (false, juce::sendNotificationSync); // Nekobi

    const auto run = runScanner ({ "--headless" });
    ASSERT_EQ (run.status, 0) << run.output;
    juce::MemoryBlock newer;
    ASSERT_TRUE (rig.listFile.loadFileAsData (newer));

    s.getSaveButton().triggerClick();
    MessagePump::runPending();
    EXPECT_EQ (rig.saves, 0);
    EXPECT_EQ (s.getMessage(), ScannerComponent::newerListMessage);
    EXPECT_EQ (s.getSaveButton().getButtonText(), ScannerComponent::scanAgainText);
    EXPECT_TRUE (s.getSaveButton().isEnabled());
    juce::MemoryBlock after;
    ASSERT_TRUE (rig.listFile.loadFileAsData (after));
    EXPECT_EQ (after, newer);

    s.getSaveButton().triggerClick();
    MessagePump::runPending();
    EXPECT_FALSE (s.isScanFinished());
    EXPECT_FALSE (s.getSaveButton().isEnabled());
    EXPECT_TRUE (s.getMessage().isEmpty());
    ASSERT_TRUE (rig.waitForFinish());

    ASSERT_EQ (s.getNumInstruments(), 2);
    EXPECT_EQ (s.getInstrument (0).fileOrIdentifier, nekobi);
    EXPECT_FALSE (s.getMpeTick (0).getToggleState()) << "the window's untick was lost";
    EXPECT_TRUE (s.getMpeTick (1).getToggleState());
    EXPECT_EQ (s.getSaveButton().getButtonText(), "Save");

    s.getSaveButton().triggerClick();
    MessagePump::runPending();
    EXPECT_EQ (rig.saves, 1);

    const auto known = readKnownPlugins (rig.listFile);
    ASSERT_NE (known, nullptr);
    EXPECT_EQ (known->getChildByAttribute ("file", nekobi)->getStringAttribute ("doesSupportMPE"), "0");
    EXPECT_EQ (known->getChildByAttribute ("file", fixture)->getStringAttribute ("doesSupportMPE"), "1");
    rig.listFile.deleteFile();
}

TEST (ScannerComponent, TheWindowShowsAtOnceOnLoopingFoldersAndNamesWhatItCannotRead)
{
    PluginFolder folder;
    const auto root = folder.getFile();
    ASSERT_EQ (symlink (".", root.getChildFile ("s1").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (".", root.getChildFile ("s2").getFullPathName().toRawUTF8()), 0);
    const auto nekobi = folder.add (debianPlugin ("Nekobi-vst.so"));
    const auto closed = root.getChildFile ("closed");
    ASSERT_TRUE (closed.createDirectory());
    ASSERT_EQ (chmod (closed.getFullPathName().toRawUTF8(), 0), 0);

    {
        // The scan thread and its children are started here, and obey the permissions too.
        ScopedPermissionsObeyed obeyed;
        ScannerWindow window (settings(), KnownPluginListFile::getDefaultFile(), [] {});
        auto& s = window.getScanner();

        // On screen before anything else runs: the search is the scan thread's.
        EXPECT_TRUE (window.isOnDesktop());
        EXPECT_TRUE (window.isVisible());

        ASSERT_TRUE (MessagePump::runUntil ([&] { return s.isScanFinished(); })) << "the scan hung";
        ASSERT_EQ (s.getNumInstruments(), 1);
        EXPECT_EQ (s.getInstrument (0).fileOrIdentifier, nekobi);
        EXPECT_EQ (s.getLeftOutNote(), "1 file or folder could not be read and is left out: " + closed.getFullPathName());
        keepSnapshot (s, "unreadable");
    }

    chmod (closed.getFullPathName().toRawUTF8(), 0755);
}

TEST (ScannerComponent, AFileThatEndedTheLastScanIsLeftOutWithASentence)
{
    PluginFolder folder;
    const auto nekobi = folder.add (debianPlugin ("Nekobi-vst.so"));
    const auto hanging = folder.add (hangingFixture());

    // What a scanner killed while it examined the hanging fixture leaves behind.
    auto s = settings();
    s.examinationRecord = ExaminationRecord::getDefaultFile();
    leaveRecordOfAnEndedScan (s.examinationRecord, { "VST", hanging });

    ScannerComponent scanner (s, KnownPluginListFile::getDefaultFile(), [] {});
    ASSERT_TRUE (MessagePump::runUntil ([&] { return scanner.isScanFinished(); })) << "the hanging fixture was examined again";

    ASSERT_EQ (scanner.getNumInstruments(), 1);
    EXPECT_EQ (scanner.getInstrument (0).fileOrIdentifier, nekobi);
    EXPECT_EQ (scanner.getLeftOutNote(), "The last scan ended while it examined " + hanging
                                             + ", which is left out this time; scan again to examine it once more");
    EXPECT_TRUE (examinationRecords().isEmpty()) << examinationRecords().joinIntoString ("\n");
    keepSnapshot (scanner, "ended-last-scan");
}

// A scan that stops early (the window closed during an examination, a scan
// told to stop, an examining program that cannot run) leaves no record of
// the file it was at: the scan after it, over the same files, blames none.
TEST (ScannerComponent, AScanThatStopsEarlyLeavesNoRecordSoTheNextBlamesNoFile)
{
    PluginFolder folder;
    const auto hanging = folder.add (hangingFixture());

    auto recorded = settings();
    recorded.examinationRecord = ExaminationRecord::getDefaultFile();

    /** True once the scan has recorded the hanging fixture: it is at its examination. */
    const auto examiningTheFixture = [&] {
        const auto records = examinationRecords();
        return records.size() == 1 && records[0].contains ("Hanging Fixture.so");
    };

    struct Case
    {
        const char* what;
        std::function<void()> stopEarly;
    };

    const Case cases[] = {
        { "the window closed during an examination",
          [&] {
              auto scanner = std::make_unique<ScannerComponent> (recorded, KnownPluginListFile::getDefaultFile(), [] {});
              ASSERT_TRUE (MessagePump::runUntil (examiningTheFixture)) << "the hanging fixture was never examined";
              scanner.reset();
          } },
        { "a scan told to stop during an examination",
          [&] {
              const auto outcome = PluginScan (recorded).run (PluginScan::findTargets(), nullptr, examiningTheFixture);
              EXPECT_TRUE (outcome.cancelled);
          } },
        { "an examining program that cannot run",
          [&] {
              auto broken = recorded;
              broken.program = juce::File ("/bin/true");
              const auto outcome = PluginScan (broken).run (PluginScan::findTargets(), nullptr, nullptr);
              EXPECT_TRUE (outcome.problem.isNotEmpty());
          } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.stopEarly();
        EXPECT_TRUE (examinationRecords().isEmpty()) << examinationRecords().joinIntoString ("\n");

        // The next scan examines the fixture again (a short limit ends that) and blames nothing on an ended scan.
        auto next = recorded;
        next.timeLimitMs = 1000;
        const auto outcome = PluginScan (next).run (PluginScan::findTargets(), nullptr, nullptr);
        EXPECT_TRUE (outcome.endedLastScan.isEmpty()) << outcome.endedLastScan.joinIntoString (", ");
        EXPECT_EQ (outcome.blacklisted, juce::StringArray (hanging)) << "as hung, not as the file that ended a scan";
        EXPECT_TRUE (examinationRecords().isEmpty());
    }
}
