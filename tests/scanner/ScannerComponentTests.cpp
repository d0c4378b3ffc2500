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
// closing half-way and a folder that cannot be written.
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
    const auto hanging = folder.add (hangingFixture());
    const auto nekobi = folder.add (debianPlugin ("Nekobi-vst.so"));
    const auto fixture = folder.add (getFixtureFile (false));

    Rig rig;
    auto& s = *rig.scanner;
    EXPECT_FALSE (s.getSaveButton().isEnabled());

    // Held at the hanging file (the first by name) until the time limit.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return s.getCurrentFileText() == hanging; }));
    EXPECT_EQ (s.getProgressText(), "1 of 3");
    keepSnapshot (s, "scanning");

    ASSERT_TRUE (rig.waitForFinish());
    ASSERT_EQ (s.getNumInstruments(), 2);
    EXPECT_EQ (s.getInstrument (0).name, "Nekobi-vst");
    EXPECT_EQ (s.getInstrument (1).fileOrIdentifier, fixture);
    EXPECT_TRUE (s.getMpeTick (0).getToggleState());
    EXPECT_TRUE (s.getMpeTick (1).getToggleState());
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
    ASSERT_EQ (known->getNumChildElements(), 3);
    EXPECT_EQ (known->getChildElement (0)->getStringAttribute ("file"), nekobi);
    EXPECT_EQ (known->getChildElement (0)->getStringAttribute ("doesSupportMPE"), "0");
    EXPECT_EQ (known->getChildElement (1)->getStringAttribute ("file"), fixture);
    EXPECT_EQ (known->getChildElement (1)->getStringAttribute ("doesSupportMPE"), "1");
    EXPECT_EQ (blacklisted (*known), juce::StringArray (hanging));

    // The plug-in offers only the ticked instrument.
    CustomKnownPluginList list (rig.listFile);
    ASSERT_TRUE (list.reloadIfChanged());
    ASSERT_EQ (list.getNumTypes(), 1);
    EXPECT_EQ (list.getType (0).fileOrIdentifier, fixture);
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

TEST (ScannerComponent, AFolderThatCannotBeWrittenGivesAClearMessageAndNoPartialFile)
{
    PluginFolder folder;
    folder.add (getFixtureFile (false));

    const auto listFile = KnownPluginListFile::getDefaultFile();
    const auto listFolder = listFile.getParentDirectory();
    ASSERT_TRUE (listFolder.createDirectory());
    ASSERT_TRUE (listFile.replaceWithText ("the earlier list"));

    Rig rig (listFile);
    ASSERT_TRUE (rig.waitForFinish());
    ASSERT_EQ (rig.scanner->getNumInstruments(), 1);

    ASSERT_TRUE (listFolder.setReadOnly (true));
    {
        ScopedPermissionsObeyed obeyed;
        rig.scanner->getSaveButton().triggerClick();
        MessagePump::runPending();
    }
    listFolder.setReadOnly (false);

    EXPECT_EQ (rig.saves, 0);
    EXPECT_EQ (rig.scanner->getMessage(),
               "The folder \"" + listFolder.getFullPathName() + "\" cannot be written to, so the plug-in list was not saved. The earlier list is unchanged.");
    keepSnapshot (*rig.scanner, "read-only");
    EXPECT_EQ (listFile.loadFileAsString(), "the earlier list");
    EXPECT_EQ (listFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    listFile.deleteFile();
}

TEST (ScannerComponent, ARescanKeepsTheMusiciansTicksAndTicksNewInstruments)
{
    PluginFolder folder;
    const auto nekobi = folder.add (debianPlugin ("Nekobi-vst.so"));
    const auto fixture = folder.add (getFixtureFile (false));

    const auto scanAndSave = [] (const std::function<void (ScannerComponent&)>& change) {
        Rig rig;
        EXPECT_TRUE (rig.waitForFinish());
        auto& s = *rig.scanner;
        juce::StringArray ticks;

        for (int i = 0; i < s.getNumInstruments(); ++i)
            ticks.add (juce::File (s.getInstrument (i).fileOrIdentifier).getFileName() + (s.getMpeTick (i).getToggleState() ? " ticked" : " unticked"));

        change (s);
        s.getSaveButton().triggerClick();
        MessagePump::runPending();
        EXPECT_EQ (rig.saves, 1);
        return ticks;
    };

    // The first scan ticks both; the musician unticks Nekobi.
    EXPECT_EQ (scanAndSave ([] (ScannerComponent& s) { s.getMpeTick (0).setToggleState (false, juce::sendNotificationSync); }),
               juce::StringArray ("Nekobi-vst.so ticked", "Veltro Fixture.so ticked"));

    // A rescan keeps that, and a new instrument starts ticked.
    const auto kars = folder.add (debianPlugin ("Kars-vst.so"));
    EXPECT_EQ (scanAndSave ([] (ScannerComponent&) {}),
               juce::StringArray ("Kars-vst.so ticked", "Nekobi-vst.so unticked", "Veltro Fixture.so ticked"));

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
