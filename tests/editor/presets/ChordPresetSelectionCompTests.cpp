/*
 * Drives the chord preset strip against a ProcessorState and a fake service layer that records
 * dialog requests, opened folders and clipboard text. Each test writes preset files into temporary
 * user and factory folders and builds a strip through the fixture. It then waits until the strip's
 * background refresh is idle and checks the combo text, the shown key, the help text or the preset
 * state. The refresh state, both chord lists and the chord preset live in the ProcessorState, so a
 * strip rebuilt on the same state starts from what the earlier one left there. Commands go through
 * the kit's chooseMenuCommand and chooseComboCommand, and dialog answers through the fake.
 */
#include "PresetStripTestKit.h"
#include "gui/editor/presets/ChordPresetSelectionComp.h"

using namespace PresetStripTest;
using VC::ChordPresetSelectionComp;
using VC::PresetSelectionBase;

namespace
{
// The fixture owns the state and the fake, and every strip made in one test shares them.
struct ChordStripTest : public PresetTestKit::TempRoots
{
    // Builds the strip without waiting for its first refresh, so a test can look at what it shows
    // before the list is swapped in.
    std::unique_ptr<ChordPresetSelectionComp> makeStrip()
    {
        auto strip = std::make_unique<ChordPresetSelectionComp> (state);
        // The fake is installed right after construction, before any command can reach the
        // services.
        fake.installInto (strip->getServices());
        // 147 by 30 is the strip's design size, the same rectangle the header rig of the snapshot
        // tests scales.
        strip->setSize (147, 30);
        return strip;
    }

    /** A strip whose first refresh has been swapped in. */
    std::unique_ptr<ChordPresetSelectionComp> makeRefreshedStrip()
    {
        auto strip = makeStrip();
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a void function; a
        // timeout still fails the test, and the strip is returned anyway.
        EXPECT_TRUE (waitUntilIdle (*strip));
        return strip;
    }

    // Asks for a new scan and blocks until the strip is idle again, so later checks see the list
    // and shown name built from the current files and preset state.
    void refresh (ChordPresetSelectionComp& strip)
    {
        strip.requestRefresh();
        // A fatal failure here leaves only this helper; the calling test keeps running, as gtest
        // does for subroutines.
        ASSERT_TRUE (waitUntilIdle (strip));
    }

    // The state keeps two chord lists and a flag naming the active one, and this reads whichever
    // one the last refresh left active.
    ChordPresetList& activeList() { return state.chordFirstListActive ? state.chordListFirst : state.chordListSecond; }
    ChordTable& chords() { return state.chords.getLive(); }
    VC::ChordPreset& preset() { return state.chordPreset; }

    // No host manager is passed here, unlike the snapshot fixture, which passes one from its
    // hosting rig.
    ProcessorState state { nullptr };
    FakeServices fake;
};
} // namespace

TEST_F (ChordStripTest, FirstOpeningShowsTheNameWhileRefreshingThenTheList)
{
    writeChordPreset (userChordFolder().getChildFile ("Pads.VCCPreset"), { 60, 64, 67 });
    auto strip = makeStrip();

    // Before the first swap: the preset's name, and the refresh item waits.
    EXPECT_EQ (strip->getShownKey(), PresetSelectionBase::keyNotShownYet);
    // Until the first swap, the combo text comes from the preset's own name in the state.
    EXPECT_EQ (strip->getComboBox().getText(), "Default");
    EXPECT_EQ (itemTexts (strip->getCommandMenu())[0], "Refreshing...");
    EXPECT_FALSE (itemTexts (strip->getCommandMenu(), true).contains ("Refreshing..."));

    ASSERT_TRUE (waitUntilIdle (*strip));
    // After the swap, the shown key is the selected key the refresh stored in the active list.
    // With no current file on the preset, that key is keyNotListed.
    EXPECT_EQ (strip->getShownKey(), activeList().selectedKey);
    EXPECT_EQ (strip->getShownKey(), PresetSelectionBase::keyNotListed);
    EXPECT_EQ (strip->getComboBox().getText(), "Default") << "the unsaved default is never marked";
    // The missing-file help text appears because no listed entry matches the preset's current
    // file, which is empty here.
    EXPECT_EQ (strip->getHelpText(), ChordPresetSelectionComp::missingFileHelpText);
    EXPECT_TRUE (itemTexts (strip->getCommandMenu(), true).contains ("Refresh Chord Presets"));
    EXPECT_EQ (strip->getTopItemCount(), 8);

    // The combo lists the folders, then the eight commands.
    EXPECT_EQ (strip->getComboBox().getNumItems(), 1 + 8);
    // getNumItems counts the one listed preset, Pads, plus the eight commands. The root menu holds
    // the Factory and User folder submenus ahead of those commands.
    EXPECT_EQ (itemTexts (*strip->getComboBox().getRootMenu()),
               juce::StringArray ({ "Factory", "User", "Refresh Chord Presets", "Open User Presets Folder", "Save",
                                    "Save as a new Chord Preset", "Import Chord Preset", "Init Preset",
                                    "Copy Plugin State", "Paste Plugin State" }));

    // A second editor on the same processor shows the refreshed list at once.
    strip.reset();
    // A new strip on the same state starts idle and shows the finished scan's key at once, because
    // both live in the ProcessorState.
    auto reopened = makeStrip();
    EXPECT_EQ (reopened->getRefreshState(), PresetSelectionBase::idle);
    EXPECT_EQ (reopened->getShownKey(), PresetSelectionBase::keyNotListed);
}

TEST_F (ChordStripTest, ARequestDuringARebuildIsNeverLost)
{
    // 150 files make the scan long enough to catch it in the rebuilding state; i % 40 keeps each
    // note between 40 and 79.
    for (int i = 0; i < 150; ++i)
        writeChordPreset (userChordFolder().getChildFile ("Many " + juce::String (i) + ".VCCPreset"), { 40 + i % 40 });

    auto strip = makeStrip();
    // runUntil pumps messages until the strip reports that it is rebuilding.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return strip->getRefreshState() == PresetSelectionBase::rebuilding; }));

    // Written while the pass runs: the pass in hand may have missed it.
    writeChordPreset (userChordFolder().getChildFile ("Late.VCCPreset"), { 50 });
    // The request arrives mid-scan. A count of 151 shows it led to another pass that found Late.
    strip->requestRefresh();

    ASSERT_TRUE (waitUntilIdle (*strip));
    EXPECT_EQ (activeList().getNumEntries(), 151);
}

TEST_F (ChordStripTest, ClosingDuringARebuildStopsTheThreadAndReopeningRefreshesAgain)
{
    for (int i = 0; i < 150; ++i)
        writeChordPreset (userChordFolder().getChildFile ("Many " + juce::String (i) + ".VCCPreset"), { 40 + i % 40 });

    auto strip = makeStrip();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return strip->getRefreshState() == PresetSelectionBase::rebuilding; }));
    // The strip is destroyed while the scan still runs, and the shared refresh state is then
    // checked to be not idle.
    strip.reset();

    EXPECT_NE (state.chordRefreshState.load(), (int) PresetSelectionBase::idle);

    // A new strip on the same state still completes a refresh and lists all 150 files, so the
    // interrupted pass does not leave the state stuck.
    auto reopened = makeStrip();
    ASSERT_TRUE (waitUntilIdle (*reopened));
    EXPECT_EQ (activeList().getNumEntries(), 150);
}

TEST_F (ChordStripTest, ShownNamesMarkModifiedAndUnlistedPresets)
{
    const auto pads = writeChordPreset (userChordFolder().getChildFile ("Pads.VCCPreset"), { 60 });
    auto strip = makeRefreshedStrip();

    struct Case
    {
        const char* name;
        bool dirty;
        bool fileListed;
        const char* shown;
    };

    // A listed file shows the bare name, and an unlisted one gets a leading "!", except "Default".
    // A trailing "*" marks dirty. For example, "My Chords", dirty with no file, shows "!My
    // Chords*".
    const Case cases[] = {
        { "Pads", false, true, "Pads" },
        { "Pads", true, true, "Pads*" },
        { "My Chords", true, false, "!My Chords*" },
        { "My Chords", false, false, "!My Chords" },
        { "Default", false, false, "Default" },
        { "Default", true, false, "Default*" },
    };

    for (auto& c : cases)
    {
        preset().state.setName (c.name);
        // An empty path gives the preset no file, so no listed entry can match it.
        preset().state.setCurrentFile (c.fileListed ? pads.getFullPathName() : juce::String());
        preset().setDirty (c.dirty);
        // The shown text is rebuilt only by a refresh, so each case runs one before checking.
        refresh (*strip);

        EXPECT_EQ (strip->getComboBox().getText(), c.shown) << c.name << " dirty " << (int) c.dirty;
        EXPECT_EQ (strip->getHelpText(), c.fileListed ? ChordPresetSelectionComp::normalHelpText
                                                      : ChordPresetSelectionComp::missingFileHelpText)
            << c.name;
    }
}

TEST_F (ChordStripTest, AModifiedPresetRefreshesByItselfOnTheNextTick)
{
    writeChordPreset (userChordFolder().getChildFile ("Pads.VCCPreset"), { 60 });
    auto strip = makeRefreshedStrip();
    // Id 1 is the first listed entry, so this loads Pads and sets the preset's name to it.
    strip->getComboBox().setSelectedId (1, juce::sendNotification);
    MessagePump::runPending();
    ASSERT_EQ (preset().state.getName(), "Pads");

    preset().setDirty (true);
    // The shared timer is ticked by hand. A dirty flag seen on the tick starts a refresh without
    // any requestRefresh call, which is why the next line already sees a non-idle state.
    Zel::Events::SharedTimer::getInstance()->tick();
    EXPECT_NE (strip->getRefreshState(), PresetSelectionBase::idle);

    ASSERT_TRUE (waitUntilIdle (*strip));
    EXPECT_EQ (strip->getComboBox().getText(), "Pads*");
}

TEST_F (ChordStripTest, PreviousAndNextWrapThroughTheEntries)
{
    auto strip = makeRefreshedStrip();

    // No presets: nothing happens either way.
    strip->stepPrevious();
    // With no entries listed, both steps load nothing and the preset stays Default.
    strip->stepNext();
    MessagePump::runPending();
    EXPECT_EQ (preset().state.getName(), "Default");
    EXPECT_EQ (strip->getComboBox().getText(), "Default");

    writeChordPreset (factoryChordFolder().getChildFile ("A.VCCPreset"), { 48 }, true);
    writeChordPreset (userChordFolder().getChildFile ("B.VCCPreset"), { 50 });
    writeChordPreset (userChordFolder().getChildFile ("C.VCCPreset"), { 52 });
    // After this refresh the list order is A from Factory, then B and C from User, and the steps
    // below follow that order.
    refresh (*strip);

    const auto step = [&] (bool next) {
        next ? strip->stepNext() : strip->stepPrevious();
        MessagePump::runPending();
        return preset().state.getName();
    };

    // Nothing selected: previous goes to the last entry, next to the first.
    EXPECT_EQ (step (false), "C");
    // A step loads the file's chords into the live table as well as its name: C's single note 52
    // lands in slot 0.
    EXPECT_EQ (notesOf (chords().slotAt (0)), std::vector<int> ({ 52 }));
    EXPECT_EQ (step (true), "A");
    EXPECT_EQ (step (true), "B");
    EXPECT_EQ (step (true), "C");
    EXPECT_EQ (step (true), "A") << "next wraps to the first";
    EXPECT_EQ (step (false), "C") << "previous wraps to the last";
    // C is the third entry in the order A, B, C, and its shown key is 3.
    EXPECT_EQ (strip->getShownKey(), 3);
}

TEST_F (ChordStripTest, SaveOverwritesTheOwnFileOtherwiseAsksForANewOne)
{
    const auto pads = writeChordPreset (userChordFolder().getChildFile ("Pads.VCCPreset"), { 60 });
    auto strip = makeRefreshedStrip();
    // Loads Pads, so the preset's current file is pads and its name matches it.
    strip->getComboBox().setSelectedId (1, juce::sendNotification);
    MessagePump::runPending();

    // The own file: written in place, no dialog.
    chords().slotAt (1).setNotes ({ 70, 74 });
    preset().setDirty (true);
    chooseMenuCommand (*strip, "Save");
    EXPECT_TRUE (fake.requests.empty());
    EXPECT_FALSE (preset().state.isDirty());
    {
        // Reading the file back into a separate ChordTable shows the edit of slot 1 reached the
        // disk.
        ChordTable check;
        VC::ChordPreset reader (check);
        ASSERT_TRUE (reader.loadFromFile (pads.getFullPathName()));
        EXPECT_EQ (notesOf (check.slotAt (1)), std::vector<int> ({ 70, 74 }));
    }

    // Files that are not the preset's own any more: "Save as".
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
    };

    // In each case the file stops counting as the preset's own: it is deleted, the preset name no
    // longer matches it, or it is rewritten under another product string.
    const Case cases[] = {
        { "file gone", [&] { pads.deleteFile(); } },
        { "renamed preset", [&] { preset().state.setName ("Other"); } },
        { "another product's file", [&] { TempRoots::writePresetFile (pads, "Pads", "1.4.0", false, "Another Product"); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case first restores pads as the preset's own file, with the name Pads, before
        // arranging its change.
        writeChordPreset (pads, { 60 });
        preset().state.setName ("Pads");
        preset().state.setCurrentFile (pads.getFullPathName());
        c.arrange();
        // The file's text, taken before Save, later shows that Save wrote nothing while only a
        // dialog was opened.
        const auto before = pads.existsAsFile() ? pads.loadFileAsString() : juce::String();
        fake.requests.clear();

        chooseMenuCommand (*strip, "Save");

        ASSERT_EQ (fake.requests.size(), 1u) << c.what;
        EXPECT_EQ (fake.requests[0].title, "Save as a new Chord Preset");
        EXPECT_TRUE (fake.requests[0].save);
        EXPECT_EQ (fake.requests[0].startFolder, userChordFolder());
        EXPECT_EQ (fake.requests[0].pattern, "*.VCCPreset");
        EXPECT_EQ (pads.existsAsFile() ? pads.loadFileAsString() : juce::String(), before) << c.what;
        // The dialog is never answered; its stored answer is dropped before the next case opens
        // another.
        fake.pendingAnswer = nullptr;
    }
}

TEST_F (ChordStripTest, SaveAsListsTheNewFileAtOnce)
{
    auto strip = makeRefreshedStrip();
    chords().slotAt (0).setNotes ({ 62, 65 });

    // "Save" without a file falls back to "Save as".
    chooseMenuCommand (*strip, "Save");
    ASSERT_EQ (fake.requests.size(), 1u);
    // The name is typed without an extension; the next lines find the file saved as
    // Fresh.VCCPreset.
    fake.answerDialog (userChordFolder().getChildFile ("Fresh")); // typed without the extension
    ASSERT_TRUE (waitUntilIdle (*strip));

    const auto saved = userChordFolder().getChildFile ("Fresh.VCCPreset");
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (preset().state.getName(), "Fresh");
    // Key 1 means the new file is listed and matched at once, rather than shown as keyNotListed.
    EXPECT_EQ (strip->getShownKey(), 1) << "the new file must not show as missing";
    EXPECT_EQ (strip->getComboBox().getText(), "Fresh");
    EXPECT_EQ (strip->getHelpText(), ChordPresetSelectionComp::normalHelpText);
}

TEST_F (ChordStripTest, SaveIsDisabledForFactoryPresets)
{
    writeChordPreset (factoryChordFolder().getChildFile ("Factory Pad.VCCPreset"), { 60 }, true);
    auto strip = makeRefreshedStrip();
    strip->getComboBox().setSelectedId (1, juce::sendNotification);
    MessagePump::runPending();
    // Loading the factory file sets the factory flag in the preset's Info.
    ASSERT_TRUE (preset().state.getInfo().factory);

    // Save is absent from the command menu and from the combo's root menu, while save-as stays
    // available.
    EXPECT_FALSE (itemTexts (strip->getCommandMenu(), true).contains ("Save"));
    EXPECT_TRUE (itemTexts (strip->getCommandMenu(), true).contains ("Save as a new Chord Preset"));
    EXPECT_FALSE (itemTexts (*strip->getComboBox().getRootMenu(), true).contains ("Save"));
}

TEST_F (ChordStripTest, ImportKeepsAUniquelyNamedCopyInTheUserFolder)
{
    // The source lies outside the user folder, so importing it writes a copy there.
    const auto source = base.getChildFile ("outside/Pads.VCCPreset");
    writeChordPreset (source, { 55, 59 });
    auto strip = makeRefreshedStrip();

    // Importing the same file twice keeps the first copy. The second is stored as Pads(1) rather
    // than overwriting it.
    for (int round = 0; round < 2; ++round)
    {
        chooseMenuCommand (*strip, "Import Chord Preset");
        ASSERT_EQ (fake.requests.back().title, "Import Chord Preset");
        EXPECT_FALSE (fake.requests.back().save);
        fake.answerDialog (source);
    }

    ASSERT_TRUE (waitUntilIdle (*strip));
    EXPECT_TRUE (userChordFolder().getChildFile ("Pads.VCCPreset").existsAsFile());
    EXPECT_TRUE (userChordFolder().getChildFile ("Pads(1).VCCPreset").existsAsFile());
    // The preset takes the newest copy's name, and its chords 55 and 59 fill slot 0.
    EXPECT_EQ (preset().state.getName(), "Pads(1)");
    EXPECT_EQ (notesOf (chords().slotAt (0)), std::vector<int> ({ 55, 59 }));
    EXPECT_EQ (strip->getComboBox().getText(), "Pads(1)");
}

TEST_F (ChordStripTest, ImportsThatDoNotLoadSaveNothing)
{
    const auto dir = base.getChildFile ("outside");
    dir.createDirectory();

    // An Info without a name passes the compatibility check but does not load.
    const auto nameless = dir.getChildFile ("Nameless.VCCPreset");
    // The empty name makes this file pass the compatibility check but fail to load.
    TempRoots::writePresetFile (nameless, "");
    // This file carries another product string, and the next one an old version number.
    const auto foreign = TempRoots::writePresetFile (dir.getChildFile ("Foreign.VCCPreset"), "Foreign", "1.4.0", false, "Another Product");
    const auto old = TempRoots::writePresetFile (dir.getChildFile ("Old.VCCPreset"), "Old", "0.2.1");

    auto strip = makeRefreshedStrip();
    // Slot 0 is edited before the imports, so an import that loaded anything would overwrite it.
    chords().slotAt (0).setNotes ({ 61 });

    for (auto& file : { nameless, foreign, old })
    {
        chooseMenuCommand (*strip, "Import Chord Preset");
        fake.answerDialog (file);
    }

    // None of the three files is copied into the user folder. The name stays Default and slot 0
    // keeps note 61.
    EXPECT_EQ (userChordFolder().getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_EQ (preset().state.getName(), "Default");
    EXPECT_EQ (notesOf (chords().slotAt (0)), std::vector<int> ({ 61 }));
}

TEST_F (ChordStripTest, AnImportedNameNeverLeavesTheUserFolder)
{
    const auto dir = base.getChildFile ("outside");
    dir.createDirectory();
    const auto source = writeChordPreset (dir.getChildFile ("Evil.VCCPreset"), { 60 });
    auto xml = juce::parseXML (source);
    // The name attribute is made of parent-directory steps, and it becomes the name of the
    // imported copy.
    xml->getChildByName ("Info")->setAttribute ("name", "../../../Escaped");
    ASSERT_TRUE (xml->writeTo (source));

    auto strip = makeRefreshedStrip();
    chooseMenuCommand (*strip, "Import Chord Preset");
    fake.answerDialog (source);

    const auto written = juce::File (preset().state.getCurrentFile());
    // The copy still lands directly in the user folder, and nothing appears beside the user root.
    EXPECT_TRUE (written.isAChildOf (userChordFolder())) << written.getFullPathName();
    EXPECT_EQ (written.getParentDirectory(), userChordFolder());
    EXPECT_FALSE (userRoot.getParentDirectory().getChildFile ("Escaped.VCCPreset").exists());
}

TEST_F (ChordStripTest, InitLeavesACleanDefaultWithEightEmptySlots)
{
    const auto pads = writeChordPreset (userChordFolder().getChildFile ("Pads.VCCPreset"), { 60, 63 });
    auto strip = makeRefreshedStrip();
    strip->getComboBox().setSelectedId (1, juce::sendNotification);
    MessagePump::runPending();
    preset().setDirty (true);

    // Init is chosen from the combo, not the command menu, after loading Pads and marking it
    // dirty.
    chooseComboCommand (*strip, "Init Preset");
    ASSERT_TRUE (waitUntilIdle (*strip));

    EXPECT_EQ (preset().state.getName(), "Default");
    EXPECT_EQ (preset().state.getCurrentFile(), "");
    EXPECT_FALSE (preset().state.isDirty());

    // Every slot loses its notes and gets back its default trigger note from defaultTriggers.
    for (int i = 0; i < ChordTable::numSlots; ++i)
    {
        EXPECT_FALSE (chords().slotAt (i).hasNotes());
        EXPECT_EQ (chords().slotAt (i).triggerNote, ChordTable::defaultTriggers[(size_t) i]);
    }

    // Only a refresh after the init finds that no listed file is the current one.
    EXPECT_EQ (strip->getShownKey(), PresetSelectionBase::keyNotListed);
    EXPECT_EQ (strip->getComboBox().getText(), "Default");
    EXPECT_EQ (strip->getHelpText(), ChordPresetSelectionComp::missingFileHelpText);
    // Init leaves the loaded file on disk untouched.
    EXPECT_TRUE (pads.existsAsFile());
}

TEST_F (ChordStripTest, ACommandChosenInTheComboLoadsNothing)
{
    writeChordPreset (userChordFolder().getChildFile ("Pads.VCCPreset"), { 60 });
    auto strip = makeRefreshedStrip();
    strip->getComboBox().setSelectedId (1, juce::sendNotification);
    MessagePump::runPending();

    // Unsaved edits of the listed preset survive a command that redraws the list.
    chords().slotAt (0).setNotes ({ 72 });
    // A command chosen in the combo changes the combo's selection. The strip must not reload the
    // selected preset, or slot 0's unsaved note 72 would be lost.
    chooseComboCommand (*strip, "Copy Plugin State");

    EXPECT_EQ (notesOf (chords().slotAt (0)), std::vector<int> ({ 72 }));
    EXPECT_EQ (strip->getComboBox().getSelectedId(), 1);
    EXPECT_TRUE (fake.clipboard.isNotEmpty());

    // And the next real choice loads again.
    strip->getComboBox().setSelectedId (0, juce::dontSendNotification);
    strip->getComboBox().setSelectedId (1, juce::sendNotification);
    MessagePump::runPending();
    EXPECT_EQ (notesOf (chords().slotAt (0)), std::vector<int> ({ 60 }));
}

TEST_F (ChordStripTest, CopyAndPasteCarryTheWholeStateToAnotherInstance)
{
    auto strip = makeRefreshedStrip();
    // The copied state spans chords, a parameter, two editor fields and the preset name, and each
    // is checked in the other instance.
    chords().slotAt (2).setNotes ({ 57, 60, 64 });
    chords().notifyChanged (true);
    state.params.mode->setMode (2);
    state.helpTrayVisiblity = false;
    state.currentEditorKeyboardIdx.set (5);
    preset().state.setName ("Shared");

    chooseMenuCommand (*strip, "Copy Plugin State");
    ASSERT_TRUE (fake.clipboard.isNotEmpty());

    ProcessorState other (nullptr);
    ChordPresetSelectionComp otherStrip (other);
    FakeServices otherFake;
    otherFake.installInto (otherStrip.getServices());
    // The other instance has its own state, strip and fake. A trailing newline on the clipboard
    // text still pastes.
    otherFake.clipboard = fake.clipboard + "\n";
    otherStrip.pastePluginState();

    EXPECT_EQ (notesOf (other.chords.getLive().slotAt (2)), std::vector<int> ({ 57, 60, 64 }));
    EXPECT_EQ (other.params.mode->getCurrentValue(), 2);
    EXPECT_FALSE (other.helpTrayVisiblity);
    EXPECT_EQ (other.currentEditorKeyboardIdx.get(), 5);
    EXPECT_EQ (other.chordPreset.state.getName(), "Shared");
}

TEST_F (ChordStripTest, PastingTextThatIsNoStateChangesNothing)
{
    auto strip = makeRefreshedStrip();
    chords().slotAt (0).setNotes ({ 60 });
    juce::MemoryBlock notAState ("hello", 5);

    // The two size texts, with existing comments, have a number before the dot and base64 after
    // it.
    const juce::String texts[] = {
        "",
        "Some words from elsewhere",
        "-8.AAAA",                   // a negative size
        "99999999999.AAAA",          // a size nobody may allocate
        notAState.toBase64Encoding() // well-formed, but no state block
    };

    for (auto& text : texts)
    {
        fake.clipboard = text;
        chooseMenuCommand (*strip, "Paste Plugin State");
        // After each failed paste, slot 0 and the preset name keep their earlier values.
        EXPECT_EQ (notesOf (chords().slotAt (0)), std::vector<int> ({ 60 })) << text;
        EXPECT_EQ (preset().state.getName(), "Default") << text;
    }
}

TEST_F (ChordStripTest, AnAnswerAfterTheEditorClosedChangesNothing)
{
    auto strip = makeRefreshedStrip();
    chooseMenuCommand (*strip, "Save as a new Chord Preset");
    // pendingAnswer holds the open dialog's answer, which is given only after the strip is gone.
    ASSERT_NE (fake.pendingAnswer, nullptr);

    strip.reset();
    fake.answerDialog (userChordFolder().getChildFile ("Late.VCCPreset"));

    // The late answer writes no file and leaves the preset's name alone.
    EXPECT_FALSE (userChordFolder().getChildFile ("Late.VCCPreset").exists());
    EXPECT_EQ (preset().state.getName(), "Default");
}

TEST_F (ChordStripTest, OpenUserFolderOpensTheFolderItself)
{
    auto strip = makeRefreshedStrip();
    // The folder is deleted first, so the command has to make it before opening it.
    userChordFolder().deleteRecursively();

    chooseMenuCommand (*strip, "Open User Presets Folder");

    ASSERT_EQ (fake.openedFolders.size(), 1);
    EXPECT_EQ (fake.openedFolders[0], userChordFolder());
    EXPECT_TRUE (userChordFolder().isDirectory()) << "made first";
}

TEST_F (ChordStripTest, AFileInPlaceOfTheUserFolderIsMovedAside)
{
    userChordFolder().getParentDirectory().createDirectory();
    // A plain file takes the user folder's path before any strip exists.
    ASSERT_TRUE (userChordFolder().replaceWithText ("not a folder"));

    auto strip = makeRefreshedStrip();

    EXPECT_TRUE (userChordFolder().isDirectory());
    // Building the strip moves that file to the sibling User(2) and makes the folder in its place.
    EXPECT_TRUE (userChordFolder().getSiblingFile ("User(2)").existsAsFile());
}

TEST_F (ChordStripTest, ARightClickOnTheComboShowsTheCommandMenu)
{
    auto strip = makeRefreshedStrip();
    auto& combo = strip->getComboBox();

    // Builds a mouse event on the combo with the given buttons, so only the modifiers differ
    // between the two clicks.
    const auto event = [&combo] (juce::ModifierKeys mods) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &combo, &combo, now, {}, now, 1, false);
    };

    strip->mouseDown (event (juce::ModifierKeys::leftButtonModifier));
    // dismissAllActiveMenus returns true only when a menu was open. A left click opens none.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    strip->mouseDown (event (juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // Pumps the messages left behind by dismissing the menu.
    MessagePump::runPending();
}
