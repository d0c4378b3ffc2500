/*
 * Exercises the sound preset strip (SoundPresetSelectionComp) against a real host manager rig, a
 * temporary preset root and FakeServices, which record file dialogs, questions, warnings,
 * clipboard use and program starts instead of showing or running them. The SoundStripTest fixture
 * points the install-location environment variable at a temporary folder and builds a
 * ProcessorState on the rig's manager; makeStrip then makes a strip on that state and wires the
 * fake services into it. writeListFile writes the known-plugin list in the scanner's XML shape,
 * and scanned reloads it, so each test controls which instruments the strip can list. Tests act by
 * choosing combo ids or menu commands, then pump messages, and sometimes tick the shared timer,
 * until the strip's refresh is idle before checking host type, preset name, combo text and help
 * texts. A few tests put the strip in a real desktop window to check alert windows and open popup
 * menus.
 */
#include "PresetStripTestKit.h"
#include "engine/sound/SoundPresetList.h"
#include "foundation/platform/Platform.h"
#include "gui/editor/presets/SoundPresetSelectionComp.h"
#include "gui/toolkit/OwnedAlert.h"
#include "hosting/HostingTestHelpers.h"
#include "common/PermissionsObeyed.h"
#include "common/XWindowProperties.h"
#include "toolkit/ToolkitTestHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

using namespace PresetStripTest;
using VC::PresetSelectionBase;

namespace
{
// The constructor sets this variable to the temporary install folder and the destructor removes
// it; the scanner-location test overwrites it for each case.
constexpr const char* installVariable = "VELTRO_CHORDS_INSTALL_LOCATION";

/** The known-plug-in list file as the scanner writes it. */
void writeListFile (const juce::File& file, const std::vector<MPEPluginDescription>& plugins)
{
    // Nesting is PROPERTIES, then a VALUE named pluginList, then KNOWNPLUGINS with one child
    // element per description.
    juce::XmlElement properties ("PROPERTIES");
    auto* value = properties.createNewChildElement ("VALUE");
    value->setAttribute ("name", "pluginList");
    auto* known = value->createNewChildElement ("KNOWNPLUGINS");

    // release() hands each converted description to the KNOWNPLUGINS element, which then owns it;
    // an empty vector leaves KNOWNPLUGINS with no children, which is how tests write an empty
    // list.
    for (auto& d : plugins)
        known->addChildElement (pluginDescriptionToXml (d).release());

    // In a void helper, ASSERT_TRUE returns only from this function on failure, so the calling
    // test keeps running and its later checks on the list fail too.
    ASSERT_TRUE (properties.writeTo (file));
}

/** A window for the hosted instrument that records what it is asked to do. */
struct RecordingWindow : public juce::DocumentWindow
{
    // The counter is held by reference, so it must outlive the window; the window test keeps it on
    // its own stack for the whole test.
    RecordingWindow (std::function<void()> close, int& closesToCount)
        : juce::DocumentWindow ("Hosted", juce::Colours::black, juce::DocumentWindow::closeButton, false)
        , onClose (std::move (close))
        , closes (closesToCount)
    {
    }

    // The counter is raised before onClose runs, because onClose deletes this window and no member
    // may be touched after it.
    void closeButtonPressed() override
    {
        ++closes;
        onClose(); // deletes this window
    }

    std::function<void()> onClose;
    int& closes;
};

// TempRoots supplies base and userRoot; the members below are built in declaration order, so rig
// exists before state takes its manager.
struct SoundStripTest : public PresetTestKit::TempRoots
{
    // The variable is set before any strip exists, so every strip made by this fixture looks for
    // the scanner in the empty temporary install folder unless a test replaces it.
    SoundStripTest()
    {
        installFolder = base.getChildFile ("install");
        installFolder.createDirectory();
        ::setenv (installVariable, installFolder.getFullPathName().toRawUTF8(), 1);
        fixture = describePlugin (getFixtureFile (false), false);
    }

    // Resetting the strip in the body ends it before the variable is removed and before the state,
    // the rig or the base class are destroyed.
    ~SoundStripTest() override
    {
        strip.reset();
        ::unsetenv (installVariable);
    }

    SoundPresetSelectionComp& makeStrip()
    {
        // Each call builds a new strip and only then drops any earlier one; the fake's records are
        // not cleared, so counts in fake accumulate over every strip a test makes.
        strip = std::make_unique<SoundPresetSelectionComp> (state);
        fake.installInto (strip->getServices());
        strip->setSize (147, 30);
        return *strip;
    }

    // With an empty list the first refresh is what asks the welcome question, so tests that expect
    // exactly one recorded question rely on waiting here.
    SoundPresetSelectionComp& makeRefreshedStrip()
    {
        makeStrip();
        EXPECT_TRUE (waitUntilIdle (*strip));
        return *strip;
    }

    /** The scanner's list file holds these instruments, and the list has read it. */
    void scanned (const std::vector<MPEPluginDescription>& plugins)
    {
        // Writing the file alone is not enough; reloadIfChanged makes the known-plugin list read
        // it now rather than on a later timer tick.
        writeListFile (rig.listFile.getFile(), plugins);
        rig.manager->getKnownPlugins().reloadIfChanged();
    }

    void choose (int id)
    {
        // The change notification is delivered through the message queue, so runPending is needed
        // before the strip has acted on the chosen id.
        strip->getComboBox().setSelectedId (id, juce::sendNotification);
        MessagePump::runPending();
    }

    // The flag is read on every call, so after a refresh swaps the two lists this helper returns
    // the one the strip now uses.
    SoundPresetList& activeList() { return state.soundFirstListActive ? *state.soundListFirst : *state.soundListSecond; }
    VC::SoundPreset& preset() { return *state.soundPreset; }
    juce::File userSoundFolder() const { return userRoot.getChildFile ("Presets/Sound/User"); }

    HostManagerRig rig;
    ProcessorState state { rig.manager.get() };
    FakeServices fake;
    std::unique_ptr<SoundPresetSelectionComp> strip;
    juce::File installFolder;
    MPEPluginDescription fixture;
};

/** A stand-in for the scanner: copies the list file it was given into place,
    then records its arguments, one a line.
*/
juce::File installRecordingScanner (const juce::File& folder, const juce::File& argumentsFile,
                                    const juce::File& preparedList, const juce::File& listFile)
{
    // Single quotes keep temporary paths with spaces as one shell word.
    const auto quoted = [] (const juce::File& f) { return "'" + f.getFullPathName() + "'"; };
    const auto partial = argumentsFile.getSiblingFile (argumentsFile.getFileName() + ".part");

    juce::StringArray lines;
    lines.add ("#!/bin/sh");
    // The list is copied into place before the arguments file appears, so a test that waits for
    // the arguments file also finds the new list already written.
    lines.add ("cp " + quoted (preparedList) + " " + quoted (listFile));
    // printf '%s\n' prints each argument on its own line into the partial file; a single STARTSCAN
    // argument gives exactly "STARTSCAN\n".
    lines.add ("printf '%s\\n' \"$@\" > " + quoted (partial));
    // The rename makes the arguments file appear complete in one step, so a waiting test never
    // reads it half written.
    lines.add ("mv " + quoted (partial) + " " + quoted (argumentsFile));

    // The script takes the platform's scanner file name so the strip finds it in the install
    // folder.
    const auto script = folder.getChildFile (Zel::Platform::getScannerProgramFileName());
    // Written without a byte-order mark and with plain line feeds, as a shell script needs for its
    // first line.
    script.replaceWithText (lines.joinIntoString ("\n") + "\n", false, false, "\n");
    // Mode 0755 makes the script executable so the real program start can run it.
    chmod (script.getFullPathName().toRawUTF8(), 0755);
    return script;
}
} // namespace

TEST_F (SoundStripTest, FirstStartAsksOnceToScanAndTheScannedListShowsByItself)
{
    ASSERT_TRUE (fixture.name.isNotEmpty());
    // The scanner will copy this prepared list, holding only the fixture, over the rig's list
    // file.
    const auto arguments = base.getChildFile ("scanner-arguments.txt");
    const auto prepared = base.getChildFile ("prepared.settings");
    writeListFile (prepared, { fixture });
    installRecordingScanner (installFolder, arguments, prepared, rig.listFile.getFile());

    auto& s = makeRefreshedStrip();
    // Only program starts go to the real platform here, so the script actually runs; the question
    // and the other services stay fake.
    s.getServices().startProgram = [] (const juce::File& program, const juce::StringArray& args) {
        return Zel::Platform::startProgram (program, args);
    };

    // With no instruments known, both the strip and its window switch show the action-required
    // help.
    EXPECT_EQ (s.getHelpText(), SoundPresetSelectionComp::actionRequiredHelpText);
    EXPECT_EQ (s.getHostWindowSwitch().getHelpText(), SoundPresetSelectionComp::actionRequiredHelpText);
    ASSERT_EQ (fake.questions.size(), 1u);
    EXPECT_EQ (fake.questions[0].title, "Welcome to Veltro Chords!");
    EXPECT_EQ (fake.questions[0].message, "You need to scan for MPE plugins before continuing.");
    EXPECT_EQ (fake.questions[0].ok, "Scan");
    EXPECT_EQ (fake.questions[0].cancel, "Cancel");

    // Answering Scan starts the script, which is seen by its arguments file appearing.
    fake.answerQuestion (true);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return arguments.existsAsFile(); }));
    EXPECT_EQ (arguments.loadFileAsString(), "STARTSCAN\n") << "exactly the one argument";

    // The scanner rewrote the list: a timer tick notices, and the menu follows by itself.
    Zel::Events::SharedTimer::getInstance()->tick();
    // The timer tick has noticed the rewritten file; both conditions are awaited because the list
    // fills before the strip swaps in its refreshed menu.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return activeList().synths.size() == 1 && s.getRefreshState() == PresetSelectionBase::idle; }));
    EXPECT_EQ (s.getHelpText(), SoundPresetSelectionComp::normalHelpText);
    EXPECT_EQ (s.getHostWindowSwitch().getHelpText(), SoundPresetSelectionComp::windowSwitchHelpText);

    // At most once per opened editor, however often the lists change.
    writeListFile (rig.listFile.getFile(), {});
    // An empty list and a fresh refresh bring the action-required help back but no second welcome
    // question.
    rig.manager->getKnownPlugins().reloadIfChanged();
    s.requestRefresh();
    ASSERT_TRUE (waitUntilIdle (s));
    EXPECT_EQ (s.getHelpText(), SoundPresetSelectionComp::actionRequiredHelpText);
    EXPECT_EQ (fake.questions.size(), 1u);
}

TEST_F (SoundStripTest, TheWelcomeQuestionIsAnsweredByNobodyAfterTheEditorClosed)
{
    makeRefreshedStrip();
    ASSERT_EQ (fake.questions.size(), 1u);

    // The strip is gone before the answer arrives, so answering must start no program.
    strip.reset();
    fake.answerQuestion (true);

    EXPECT_TRUE (fake.startedPrograms.empty());
}

TEST_F (SoundStripTest, TheScannerIsSoughtInTheInstallLocationOrTheFixedFolder)
{
    // A case gives the variable's value, with null meaning the temporary install folder, and
    // whether that folder is expected to be searched.
    struct Case
    {
        const char* installLocation;
        bool useInstallFolder;
    };

    // An empty value and a relative path both fall back to the platform's default install folder;
    // only the absolute temporary path is used as given.
    const Case cases[] = {
        { "", false },
        { "relative/folder", false },
        { nullptr, true },
    };

    for (auto& c : cases)
    {
        ::setenv (installVariable, c.installLocation != nullptr ? c.installLocation : installFolder.getFullPathName().toRawUTF8(), 1);
        // A new strip is made after the variable is set for each case.
        auto& s = makeStrip();

        const auto folder = c.useInstallFolder ? installFolder : Zel::Platform::getDefaultInstallFolder();
        EXPECT_EQ (s.getScannerFile(), folder.getChildFile ("Veltro Chords - Plugin Scanner")) << c.installLocation;
    }
}

TEST_F (SoundStripTest, AMissingScannerIsReportedWithItsPath)
{
    auto& s = makeRefreshedStrip();
    // The temporary install folder holds no scanner yet, so only the warning is expected.
    chooseMenuCommand (s, "Open Plugin Scanner");

    EXPECT_TRUE (fake.startedPrograms.empty());
    ASSERT_EQ (fake.warnings.size(), 1u);
    EXPECT_EQ (fake.warnings[0].title, "Error opening \"Veltro Chords - Plugin Scanner\"");
    // The message text joins "exist on" straight to the path with no space between them, and the
    // expectation checks exactly that.
    EXPECT_EQ (fake.warnings[0].message, "The file does not seem to exist on" + s.getScannerFile().getFullPathName() + "\r\nPlease reinstall Veltro Chords. If the problem persists, contact us at " + HostManager::supportContact);

    // Present: started with exactly the one argument, nothing shown.
    ASSERT_TRUE (s.getScannerFile().replaceWithText ("#!/bin/sh\n"));
    // Once a file exists at the scanner path, the command starts it through the fake with the one
    // STARTSCAN argument and adds no warning.
    chooseMenuCommand (s, "Open Plugin Scanner");
    ASSERT_EQ (fake.startedPrograms.size(), 1u);
    EXPECT_EQ (fake.startedPrograms[0].program, s.getScannerFile());
    EXPECT_EQ (fake.startedPrograms[0].arguments, juce::StringArray ("STARTSCAN"));
    EXPECT_EQ (fake.warnings.size(), 1u);
}

TEST_F (SoundStripTest, AnInitEntryHostsTheInstrumentAndFilesItsPresetsUnderIt)
{
    // The list already knows the fixture before the strip exists, so the first refresh asks no
    // welcome question.
    scanned ({ fixture });
    auto& s = makeRefreshedStrip();
    EXPECT_TRUE (fake.questions.empty()) << "instruments are known";
    ASSERT_EQ (activeList().synths.size(), 1u);

    // Choosing the first init entry makes the manager host the instrument and names the preset
    // after it.
    choose (SoundPresetList::firstInitKey);

    ASSERT_EQ (rig.manager->getHostType(), HostType::hostedPlugin);
    EXPECT_EQ (preset().state.getName(), fixture.name + " - Init");
    EXPECT_TRUE (preset().isInitPreset());
    EXPECT_EQ (s.getShownKey(), SoundPresetList::firstInitKey);
    EXPECT_EQ (s.getComboBox().getText(), fixture.name + " - Init");
    // Save stays disabled while the sound is an instrument's init state; it is checked among
    // enabled items only.
    EXPECT_FALSE (itemTexts (s.getCommandMenu(), true).contains ("Save"));

    // Presets of a hosted instrument go in a user folder named after it plus " (VST)".
    const auto instrumentFolder = userSoundFolder().getChildFile (fixture.name + " (VST)");
    EXPECT_EQ (s.getCurrentFolder(), instrumentFolder);

    chooseMenuCommand (s, "Save as a new Sound Preset");
    ASSERT_EQ (fake.requests.size(), 1u);
    EXPECT_EQ (fake.requests[0].startFolder, instrumentFolder);
    EXPECT_EQ (fake.requests[0].pattern, "*.VCSPreset");

    // The dialog answers a name without extension; the saved file gets the .VCSPreset extension,
    // and the combo then shows Warm.
    fake.answerDialog (instrumentFolder.getChildFile ("Warm"));
    ASSERT_TRUE (waitUntilIdle (s));
    EXPECT_TRUE (instrumentFolder.getChildFile ("Warm.VCSPreset").existsAsFile());
    EXPECT_FALSE (preset().isInitPreset());
    EXPECT_EQ (s.getComboBox().getText(), "Warm");
    EXPECT_TRUE (itemTexts (s.getCommandMenu(), true).contains ("Save"));
}

// A project whose sound is an instrument's own initial state, reopened where
// the list does not know the instrument: once the musician lets it be scanned,
// the menu names the init entry again, not a preset file that does not exist.
TEST_F (SoundStripTest, AnInitSoundScannedAfterTheQuestionIsShownAsItsInitEntry)
{
    scanned ({ fixture });
    makeRefreshedStrip();
    choose (SoundPresetList::firstInitKey);
    ASSERT_TRUE (preset().isInitPreset());
    // The saved project is kept for reloading into a fresh strip below.
    const auto project = rig.save();
    strip.reset();

    // Reopened by a new instance (the internal synthesiser, nothing selected)
    // where the list does not know the instrument.
    rig.manager->setHostType (HostType::internalSynth, false);
    // An empty description leaves no instrument selected before loading.
    rig.manager->setSelectedDescription ({});
    // The list is emptied so the reloaded project names an instrument the list does not know.
    scanned ({});
    // Loading such a project makes the rig record a pending scan question instead of hosting at
    // once.
    rig.load (project);
    ASSERT_NE (rig.pendingAnswer, nullptr) << "no scan question";
    auto& s = makeStrip();
    s.requestRefresh(); // as the first editor of a reopened project lists anew
    ASSERT_TRUE (waitUntilIdle (s));
    // Saving while the question is open must not lose the project's init state.
    rig.save(); // hosts save while the question waits
    // Answering yes hosts the instrument; two ticks and a refresh then put the init entry back in
    // the combo.
    rig.pendingAnswer (true);
    ASSERT_EQ (rig.manager->getHostType(), HostType::hostedPlugin);
    ToolkitTest::tick (2);
    ASSERT_TRUE (waitUntilIdle (s));
    EXPECT_EQ (s.getShownKey(), SoundPresetList::firstInitKey);
    EXPECT_EQ (s.getComboBox().getText(), fixture.name + " - Init");
}

TEST_F (SoundStripTest, AnInstrumentThatCannotBeCreatedLeavesNoSound)
{
    // Listed (its bundle folder exists) but no instrument inside.
    auto broken = fixture;
    broken.name = "Broken";
    broken.pluginFormatName = "VST3";
    // A different id keeps this description apart from the fixture in the list.
    broken.uniqueId = 0x5151;
    broken.fileOrIdentifier = base.getChildFile ("Broken.vst3").getFullPathName();
    // The bundle folder exists but holds nothing, so the list shows the entry yet creating the
    // instrument fails.
    juce::File (broken.fileOrIdentifier).createDirectory();
    scanned ({ broken });

    auto& s = makeRefreshedStrip();
    ASSERT_EQ (activeList().synths.size(), 1u);
    choose (SoundPresetList::firstInitKey);

    // A failed creation leaves silence, one alert from the host manager, and the strip showing No
    // Sound with its help.
    EXPECT_EQ (rig.manager->getHostType(), HostType::silence);
    EXPECT_EQ (rig.alerts.size(), 1) << "the host manager says why";
    EXPECT_EQ (preset().state.getName(), "No Sound");
    EXPECT_FALSE (preset().isInitPreset());
    EXPECT_EQ (s.getShownKey(), SoundPresetSelectionComp::noSoundKey);
    EXPECT_EQ (s.getComboBox().getText(), "No Sound");
    EXPECT_EQ (s.getHelpText(), SoundPresetSelectionComp::noSoundHelpText);
}

TEST_F (SoundStripTest, NoSoundAndInternalSynthNameTheSoundAndSetTheHelp)
{
    auto& s = makeRefreshedStrip();

    // No instrument scanned: the scan request stays whatever is chosen.
    choose (SoundPresetSelectionComp::noSoundKey);
    // No Sound is chosen, yet the help still asks for a scan because the list is empty.
    EXPECT_EQ (rig.manager->getHostType(), HostType::silence);
    EXPECT_EQ (s.getHelpText(), SoundPresetSelectionComp::actionRequiredHelpText);

    // After a scan and refresh, No Sound shows its own help on both the strip and the window
    // switch.
    scanned ({ fixture });
    s.requestRefresh();
    ASSERT_TRUE (waitUntilIdle (s));
    EXPECT_EQ (s.getHelpText(), SoundPresetSelectionComp::noSoundHelpText);
    EXPECT_EQ (s.getHostWindowSwitch().getHelpText(), SoundPresetSelectionComp::noSoundHelpText);
    EXPECT_EQ (preset().state.getName(), "No Sound");
    EXPECT_EQ (s.getComboBox().getText(), "No Sound");

    // The internal synth has no preset file, normal help, and uses the user sound folder itself.
    choose (SoundPresetSelectionComp::internalSynthKey);
    EXPECT_EQ (rig.manager->getHostType(), HostType::internalSynth);
    EXPECT_EQ (preset().state.getName(), "Internal Synth");
    EXPECT_EQ (preset().state.getCurrentFile(), "");
    EXPECT_EQ (s.getHelpText(), SoundPresetSelectionComp::normalHelpText);
    EXPECT_EQ (s.getCurrentFolder(), userSoundFolder());

    // Stepping runs through "No Sound", "Internal Synth" and the list.
    s.stepNext();
    // The entries run No Sound, Internal Synth, then the one init entry; from Internal Synth the
    // next is the hosted instrument.
    MessagePump::runPending();
    EXPECT_EQ (rig.manager->getHostType(), HostType::hostedPlugin);
    s.stepNext();
    // From the last entry, next wraps to No Sound, which is silence; previous then wraps back to
    // the last entry.
    MessagePump::runPending();
    EXPECT_EQ (rig.manager->getHostType(), HostType::silence) << "wraps to the first entry";
    s.stepPrevious();
    MessagePump::runPending();
    EXPECT_EQ (rig.manager->getHostType(), HostType::hostedPlugin) << "wraps to the last entry";
}

TEST_F (SoundStripTest, TheWindowSwitchOpensBelowTheStripAndClosesAnOpenWindow)
{
    int closes = 0;
    // Windows the manager opens are RecordingWindows, whose close button runs the manager's
    // onClose and counts one close.
    rig.manager->setPluginWindowFactory ([&closes] (const HostManager::PluginWindowSetup& setup) {
        return std::make_unique<RecordingWindow> (setup.onClose, closes);
    });
    scanned ({ fixture });
    auto& s = makeRefreshedStrip();
    choose (SoundPresetList::firstInitKey);
    ASSERT_EQ (rig.manager->getHostType(), HostType::hostedPlugin);

    // The panel is not on the desktop, so screen positions add up its and the strip's positions:
    // the strip's bottom is 50 + 24 + 30 = 104.
    juce::Component panel;
    panel.setBounds (100, 50, 400, 100);
    panel.addAndMakeVisible (s);
    s.setBounds (222, 24, 147, 30);
    // A saved position is set first to see whether a shift-click keeps it.
    rig.manager->setSavedWindowPosition ({ 300, 400 });

    // The click calls mouseDown on the switch directly with a synthetic event carrying the given
    // modifiers, then lets queued messages run.
    const auto click = [&s] (juce::ModifierKeys mods) {
        auto& target = s.getHostWindowSwitch();
        const auto now = juce::Time::getCurrentTime();
        target.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                            &target, &target, now, {}, now, 1, false));
        MessagePump::runPending();
    };

    // Read before the click so the later wait can see that the host was told of a change.
    const auto reportsBefore = rig.host.displayUpdates.load();
    // Shift opens the window and marks it to be kept.
    click (juce::ModifierKeys::shiftModifier);
    ASSERT_NE (rig.manager->getPluginWindow(), nullptr);
    EXPECT_TRUE (rig.manager->getKeepWindow());
    EXPECT_EQ (rig.manager->getSavedWindowPosition(), juce::Point<int> (300, 400)) << "a chosen position stays";
    EXPECT_TRUE (MessagePump::runUntil ([&] { return rig.host.displayUpdates.load() > reportsBefore; })) << "the host marks the project";

    // A plain click while the window is open closes it the way its close button would, so the
    // counter reaches one and the keep flag clears.
    click ({});
    EXPECT_EQ (rig.manager->getPluginWindow(), nullptr);
    EXPECT_EQ (closes, 1) << "closed as by its own close button";
    EXPECT_FALSE (rig.manager->getKeepWindow());

    // Alt forgets the saved position: the window opens just below the strip.
    click (juce::ModifierKeys::altModifier);
    // Alt reopens the window at the switch's screen x and the strip's screen bottom, replacing the
    // saved position.
    ASSERT_NE (rig.manager->getPluginWindow(), nullptr);
    const auto switchOnScreen = s.getHostWindowSwitch().getScreenPosition();
    EXPECT_EQ (rig.manager->getSavedWindowPosition(), juce::Point<int> (switchOnScreen.x, s.getScreenBounds().getBottom()));

    // The strip is detached before the local panel goes out of scope; the fixture still owns and
    // later destroys it.
    panel.removeChildComponent (&s);
}

TEST_F (SoundStripTest, AnImportedSoundIsKeptUnderItsInstrument)
{
    scanned ({ fixture });
    auto& s = makeRefreshedStrip();

    // A sound preset of the fixture, saved from another instance.
    const auto source = base.getChildFile ("outside/Bright.VCSPreset");
    {
        // A second rig hosts the fixture so a real sound preset of that instrument can be written.
        HostManagerRig other;
        ASSERT_TRUE (other.hostPlugin (fixture));
        VC::SoundPreset writer (*other.manager);
        source.getParentDirectory().createDirectory();
        ASSERT_TRUE (Zel::Presets::writeFile (writer, source, "Tree"));
        // The written file's Info name is set to Bright, which gives the imported preset its name.
        auto xml = juce::parseXML (source);
        xml->getChildByName ("Info")->setAttribute ("name", "Bright");
        ASSERT_TRUE (xml->writeTo (source));
    }

    // Importing the same file twice keeps both copies: the second is named Bright(1).
    for (int round = 0; round < 2; ++round)
    {
        chooseMenuCommand (s, "Import Sound Preset");
        // Each import dialog starts in the user sound folder, not the instrument's own folder.
        EXPECT_EQ (fake.requests.back().startFolder, userSoundFolder());
        fake.answerDialog (source);
    }

    ASSERT_TRUE (waitUntilIdle (s));
    const auto instrumentFolder = userSoundFolder().getChildFile (fixture.name + " (VST)");
    EXPECT_EQ (rig.manager->getHostType(), HostType::hostedPlugin);
    EXPECT_TRUE (instrumentFolder.getChildFile ("Bright.VCSPreset").existsAsFile());
    EXPECT_TRUE (instrumentFolder.getChildFile ("Bright(1).VCSPreset").existsAsFile());
    EXPECT_EQ (s.getComboBox().getText(), "Bright(1)");
    // The combo shows the last import, and its key matches the active list's selection, a preset
    // key from 1 up.
    EXPECT_EQ (s.getShownKey(), activeList().selectedKey);
    EXPECT_GE (s.getShownKey(), 1);

    // An import that does not load saves nothing.
    const auto nameless = PresetTestKit::TempRoots::writePresetFile (base.getChildFile ("outside/Nameless.VCSPreset"), "");
    // A preset file with an empty name does not load, so nothing new is saved beside the two
    // earlier imports.
    chooseMenuCommand (s, "Import Sound Preset");
    fake.answerDialog (nameless);
    EXPECT_EQ (instrumentFolder.getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST_F (SoundStripTest, CopyAndPasteCarryTheHostedInstrumentToAnotherInstance)
{
    scanned ({ fixture });
    auto& s = makeRefreshedStrip();
    choose (SoundPresetList::firstInitKey);
    ASSERT_EQ (rig.manager->getHostType(), HostType::hostedPlugin);
    // Notes set in slot 4 of the live chords check that the copied state carries the chords too.
    state.chords.getLive().slotAt (4).setNotes ({ 50, 53, 57 });
    chooseMenuCommand (s, "Copy Plugin State");

    // A second, independent instance with its own rig, list, state, strip and fake services.
    HostManagerRig otherRig;
    writeListFile (otherRig.listFile.getFile(), { fixture });
    otherRig.manager->getKnownPlugins().reloadIfChanged();
    ProcessorState other (otherRig.manager.get());
    SoundPresetSelectionComp otherStrip (other);
    FakeServices otherFake;
    otherFake.installInto (otherStrip.getServices());
    // Only the clipboard text passes between the two instances.
    otherFake.clipboard = fake.clipboard;
    otherStrip.pastePluginState();
    MessagePump::runPending();

    EXPECT_EQ (otherRig.manager->getHostType(), HostType::hostedPlugin);
    // Comparing identifier strings checks the same instrument is selected, not merely one of the
    // same name.
    EXPECT_EQ (createIdentifierString (otherRig.manager->getSelectedDescription()), createIdentifierString (fixture));
    EXPECT_EQ (other.soundPreset->state.getName(), fixture.name + " - Init");
    EXPECT_TRUE (other.soundPreset->isInitPreset());
    EXPECT_EQ (notesOf (other.chords.getLive().slotAt (4)), std::vector<int> ({ 50, 53, 57 }));
}

TEST_F (SoundStripTest, AlertsOpenAsDialogsOfTheEditorsWindowAndAReplacedOneGoesWholly)
{
    // The strip with its own services, in a window standing for the editor:
    // the alerts are real windows.
    juce::Component editor;
    editor.setBounds (100, 100, 942, 430);
    // This strip keeps its real services, so alerts open as desktop windows instead of being
    // recorded.
    strip = std::make_unique<SoundPresetSelectionComp> (state);
    strip->setBounds (222, 24, 147, 30);
    editor.addAndMakeVisible (*strip);
    // Putting the editor on the desktop gives it a native window that the alerts can be tied to.
    editor.addToDesktop (0);
    editor.setVisible (true);
    // The component takes ownership of the log, which records the areas repainted from now on.
    auto* log = new ToolkitTest::RepaintLog (true);
    editor.setCachedComponentImage (log);

    // The alert shown on the desktop; none of them is modal.
    const auto shownAlert = [] {
        // Returns the first visible alert window on the desktop, or null when none is shown.
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)); alert != nullptr && alert->isVisible())
                return alert;

        return (juce::AlertWindow*) nullptr;
    };
    // Reads a component's native window handle as a number for the X window property queries.
    const auto windowOf = [] (juce::Component& c) { return (unsigned long) (juce::pointer_sized_uint) c.getPeer()->getNativeHandle(); };
    const auto editorWindow = windowOf (editor);

    // The list is empty: the welcome question comes with the first refresh.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return shownAlert() != nullptr; }));
    auto* question = shownAlert();
    // The question is not modal, so nothing else in the editor is blocked.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (question->getName(), "Welcome to Veltro Chords!");
    // The question is a dialog window transient for the editor's window.
    EXPECT_EQ (XWindowProperties::transientFor (windowOf (*question)), editorWindow);
    EXPECT_TRUE (XWindowProperties::windowTypes (windowOf (*question)).contains ("_NET_WM_WINDOW_TYPE_DIALOG"));

    // The scanner alert replaces it: the question goes at once, and the editor
    // is redrawn where it stood.
    const juce::Component::SafePointer<juce::Component> gone (question);
    // The question's area in editor coordinates, to check that the editor is repainted there after
    // the question goes.
    const auto questionArea = editor.getLocalArea (nullptr, question->getScreenBounds());
    log->areas.clear();
    // The scanner is missing, so its warning replaces the question, which is deleted at once.
    strip->launchPluginScanner();
    EXPECT_EQ (gone.getComponent(), nullptr);
    // A repaint covering the whole former question area shows that nothing of it is left drawn.
    EXPECT_TRUE (std::any_of (log->areas.begin(), log->areas.end(), [&] (auto a) { return a.contains (questionArea); }));

    auto* warning = shownAlert();
    ASSERT_NE (warning, nullptr);
    EXPECT_TRUE (warning->getName().startsWith ("Error opening "));
    EXPECT_EQ (XWindowProperties::transientFor (windowOf (*warning)), editorWindow);

    // Closing the editor takes the alert along.
    const juce::Component::SafePointer<juce::Component> last (warning);
    // Destroying the strip also deletes the warning it showed.
    strip.reset();
    MessagePump::runPending();
    EXPECT_EQ (last.getComponent(), nullptr);
    editor.removeFromDesktop();
}

namespace
{
/** The titles of the alerts shown on the desktop. */
juce::StringArray shownAlertTitles()
{
    // Collects the titles of every visible alert window on the desktop, in desktop order.
    juce::StringArray titles;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)); alert != nullptr && alert->isVisible())
            titles.add (alert->getName());

    return titles;
}

/** The editor's question about the project's instrument is up when the strip
    first lists the instruments (none); it is answered with OK, which scans
    the instrument when answerScans is set. Returns the alerts shown after.
*/
juce::StringArray alertsAfterTheEditorsQuestion (SoundStripTest& test, bool answerScans)
{
    juce::Component editor;
    editor.setBounds (100, 100, 942, 430);
    editor.addToDesktop (0);
    editor.setVisible (true);

    // The editor's own question is shown before the strip exists, with one OK button whose
    // callback scans the fixture when answerScans is set.
    OwnedAlert editorsAlert;
    auto question = std::make_unique<juce::AlertWindow> ("Plugin Scan needed", "Scan it?", juce::MessageBoxIconType::QuestionIcon);
    question->addButton ("OK", 1);
    // The button just added is the alert's last child, so it can be clicked directly later.
    auto* okButton = dynamic_cast<juce::Button*> (question->getChildren().getLast());
    editorsAlert.show (std::move (question), &editor,
                       [&] (int) {
                           if (answerScans)
                               test.scanned ({ test.fixture });
                       },
                       { true, {} });

    test.strip = std::make_unique<SoundPresetSelectionComp> (test.state);
    test.strip->setBounds (222, 24, 147, 30);
    editor.addAndMakeVisible (*test.strip);
    // The strip's first refresh finds no instruments, but its welcome question must wait while the
    // editor's question is up.
    EXPECT_TRUE (waitUntilIdle (*test.strip));
    ToolkitTest::tick (5);
    EXPECT_EQ (shownAlertTitles(), juce::StringArray ("Plugin Scan needed")) << "the welcome question waits";

    // Clicking OK closes the editor's question; five more ticks let the strip show its welcome
    // question when it still needs one.
    okButton->triggerClick();
    EXPECT_TRUE (MessagePump::runUntil ([&] { return editorsAlert.getAlert() == nullptr; }));
    ToolkitTest::tick (5);
    const auto after = shownAlertTitles();

    // The strip goes before the editor leaves the desktop, and the pump lets any alert the strip
    // owned close.
    test.strip.reset();
    editor.removeFromDesktop();
    MessagePump::runPending();
    return after;
}
} // namespace

TEST_F (SoundStripTest, TheWelcomeQuestionFollowsTheEditorsQuestionAboutItsInstrument)
{
    EXPECT_EQ (alertsAfterTheEditorsQuestion (*this, false), juce::StringArray ("Welcome to Veltro Chords!"));
}

TEST_F (SoundStripTest, AnAnswerThatScannedTheInstrumentLeavesNoWelcomeQuestion)
{
    ASSERT_TRUE (fixture.name.isNotEmpty());
    EXPECT_EQ (alertsAfterTheEditorsQuestion (*this, true), juce::StringArray());
}

namespace
{
/** The titles of the items of every popup menu open on the screen. */
juce::StringArray openMenuItemTitles()
{
    juce::StringArray titles;
    // Walks a component and all its children, recursively, and keeps the accessible title of each
    // menu item.
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c) {
        if (auto* handler = c.getAccessibilityHandler(); handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
            titles.add (handler->getTitle());

        for (auto* child : c.getChildren())
            collect (*child);
    };

    auto& desktop = juce::Desktop::getInstance();

    // Only desktop components currently showing are searched, so closed menus do not count.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isShowing())
            collect (*c);

    return titles;
}

/** Whether an open menu has an item that names the instrument ("Name (VST)"). */
bool openMenuNames (const juce::String& instrument)
{
    // Matches titles that start with the name followed by " (", as the menu shows an instrument.
    for (auto& title : openMenuItemTitles())
        if (title.startsWith (instrument + " ("))
            return true;

    return false;
}
} // namespace

TEST_F (SoundStripTest, AnOpenMenuShowsAnInstrumentThatARescanAdded)
{
    ASSERT_TRUE (fixture.name.isNotEmpty());
    scanned ({ fixture });
    auto& s = makeRefreshedStrip();
    // The strip gets its own desktop window so a real popup can open from it.
    s.addToDesktop (0);
    s.setVisible (true);

    // JUCE closes a menu at once while none of the process's windows has the focus.
    ASSERT_TRUE (MessagePump::runUntil ([&] {
        // Grabs focus on each pass until the process is in the foreground, since a menu opened
        // before that closes at once.
        s.getPeer()->grabFocus();
        return juce::Process::isForegroundProcess();
    })) << "hang: the strip's window never took the focus";

    // Another instrument file (the menu offers only files that exist).
    const auto addedFile = base.getChildFile ("Added Instrument.so");
    // The added instrument needs a real file because the menu lists only files that exist.
    ASSERT_TRUE (getFixtureFile (false).copyFileTo (addedFile));
    auto added = fixture;
    added.name = "Added Instrument";
    added.fileOrIdentifier = addedFile.getFullPathName();
    added.uniqueId = 0x5a5a;

    // The popup opens from the combo; the test waits until a menu item names the fixture.
    s.getComboBox().showPopup();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return openMenuNames (fixture.name); }))
        << "hang: the menu never opened";
    ASSERT_FALSE (openMenuNames (added.name));

    // The scanner rewrites the list while the menu stays open.
    writeListFile (rig.listFile.getFile(), { fixture, added });
    // The list's time is moved five seconds ahead so that it differs from the earlier write when
    // the timer checks for changes.
    rig.listFile.getFile().setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));

    // Each pass ticks the shared timer; the menu must show the new instrument while still open.
    EXPECT_TRUE (MessagePump::runUntil ([&] {
        Zel::Events::SharedTimer::getInstance()->tick();
        return openMenuNames (added.name);
    })) << "hang: the open menu never showed the new instrument";
    // The menu was updated in place, not closed and reopened.
    EXPECT_TRUE (s.getComboBox().isPopupActive());

    juce::PopupMenu::dismissAllActiveMenus();
    MessagePump::runPending();
    s.removeFromDesktop();
}

TEST_F (SoundStripTest, ARefusedListLeavesTheMenuAskingForAScanUntilAScanReplacesIt)
{
    ASSERT_TRUE (fixture.name.isNotEmpty());
    const auto listFile = rig.listFile.getFile();

    // A list that an editor saved with a byte-order mark: refused, so no list.
    const auto withMark = juce::String ("\xef\xbb\xbf") + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"pluginList\"><KNOWNPLUGINS>"
                          + pluginDescriptionToXml (fixture)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                          + "</KNOWNPLUGINS></VALUE></PROPERTIES>\n";
    // A list starting with those three marker bytes is refused by the known-plugin list, so no
    // list is read.
    ASSERT_TRUE (listFile.replaceWithText (withMark));

    auto& s = makeRefreshedStrip();
    Zel::Events::SharedTimer::getInstance()->tick();
    ASSERT_TRUE (waitUntilIdle (s));
    // A refused list counts as no list file, so the list stays empty and the welcome question asks
    // for a scan.
    EXPECT_EQ (rig.manager->getKnownPlugins().status.load(), (int) CustomKnownPluginList::noListFile);
    EXPECT_TRUE (activeList().synths.empty());
    EXPECT_EQ (s.getHelpText(), SoundPresetSelectionComp::actionRequiredHelpText);
    EXPECT_EQ (fake.questions.size(), 1u) << "the welcome question asks for a scan";

    // The scan writes a sound list over it: the menu follows by itself.
    writeListFile (listFile, { fixture });
    // A scan writing a proper list with a later time makes a later tick read it and the menu fill.
    listFile.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    EXPECT_TRUE (MessagePump::runUntil ([&] {
        Zel::Events::SharedTimer::getInstance()->tick();
        return activeList().synths.size() == 1 && s.getRefreshState() == PresetSelectionBase::idle;
    })) << "hang: the scanned list never reached the menu";
    EXPECT_EQ (s.getHelpText(), SoundPresetSelectionComp::normalHelpText);
}

// A list that cannot be opened at the moment (here: no read permission) is no
// verdict on the list: a later tick reads it once it can be opened, though
// neither its time nor its size changed, and the menu fills.
TEST_F (SoundStripTest, AListThatCannotBeOpenedYetIsReadOnALaterTickAndTheMenuFills)
{
    ASSERT_TRUE (fixture.name.isNotEmpty());
    const auto listFile = rig.listFile.getFile();
    writeListFile (listFile, { fixture });
    // Mode 0 leaves the list unreadable.
    ASSERT_EQ (chmod (listFile.getFullPathName().toRawUTF8(), 0), 0);

    // This thread reads the list; it obeys the permissions even when the tests run as root.
    ScopedPermissionsObeyed obeyed;
    // The first refresh and tick find no readable list, so the status is no list file and the menu
    // stays empty.
    auto& s = makeRefreshedStrip();
    Zel::Events::SharedTimer::getInstance()->tick();
    ASSERT_TRUE (waitUntilIdle (s));
    EXPECT_TRUE (activeList().synths.empty());
    EXPECT_EQ (rig.manager->getKnownPlugins().status.load(), (int) CustomKnownPluginList::noListFile);

    // Read permission comes back while time and size stay the same; later ticks must still read
    // the list.
    ASSERT_EQ (chmod (listFile.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_TRUE (MessagePump::runUntil ([&] {
        Zel::Events::SharedTimer::getInstance()->tick();
        return activeList().synths.size() == 1 && s.getRefreshState() == PresetSelectionBase::idle;
    })) << "hang: the list was never read again";
    // Once read, the status is list read and the help is back to normal.
    EXPECT_EQ (rig.manager->getKnownPlugins().status.load(), (int) CustomKnownPluginList::listRead);
    EXPECT_EQ (s.getHelpText(), SoundPresetSelectionComp::normalHelpText);
}
