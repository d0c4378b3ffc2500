/*
 * Tests how the host manager saves and restores its part of a sound, using HostManagerRig with the
 * VST2 and VST3 fixtures. savedFixtureSound hosts the fixture, changes a parameter, a link and the
 * window values, and saves. The other tests load that tree into a fresh rig whose known-plug-in
 * list either has the fixture or not. Without it, the load asks the scan question through the
 * rig's question function, and only a yes hosts the plug-in. Further tests cover answers given
 * after other loads, saves made while the question waits, editors that close unanswered, a list
 * that cannot be written, and an answer after the rig is gone. The rest check which saved values a
 * load applies, that loads do not carry over, that preset files skip window keys, and that saving
 * leaves the forwarder's lock free.
 */
#include "HostingTestHelpers.h"

#include "foundation/audio/ProcessorBase.h"
#include "foundation/serializing/Base64Block.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
// Names come in the tree's own order, so comparing them also checks the order in which a save
// writes its keys.
juce::StringArray propertyNames (const juce::ValueTree& tree)
{
    juce::StringArray names;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add (tree.getPropertyName (i).toString());

    return names;
}

/** A saved sound of a hosted fixture whose parameter 10 is 0.75 and whose slot 0 links parameter 7. */
juce::ValueTree savedFixtureSound (bool vst3)
{
    // A separate rig hosts the sound; an invalid tree is returned when hosting fails, so the
    // callers' isValid assertions stop the test.
    HostManagerRig rig;
    const auto d = describePlugin (getFixtureFile (vst3), vst3);

    if (! rig.hostPlugin (d))
        return {};

    rig.instance()->getParameters()[10]->setValue (0.75f);
    // Relinking parameter 7 into slot 0 takes it out of the slot that held it after hosting.
    ForwardingParameter::linkSlot (rig.slots, rig.instance()->getParameters()[7], 0);
    // Values unlike the rig's own, so the load test can tell restored ones from untouched ones.
    rig.manager->setSavedWindowPosition ({ 120, 340 });
    rig.manager->setWindowLastOpen (false);
    return rig.save();
}
} // namespace

// The bool parameter is false for the VST2 fixture and true for VST3.
class HostManagerStateFormats : public ::testing::TestWithParam<bool>
{
};

TEST_P (HostManagerStateFormats, SavesTheHostedInstrumentWithLinksAndState)
{
    const auto vst3 = GetParam();
    const auto tree = savedFixtureSound (vst3);
    ASSERT_TRUE (tree.isValid());

    // A hosted save writes the window keys first, then the identifier, the plug-in file or
    // identifier, the host type and the state.
    EXPECT_EQ (propertyNames (tree), juce::StringArray ({ "savedPluginWindowPosX", "savedPluginWindowPosY",
                                                          "hostedPluginWindowLastOpenState", "identifierString",
                                                          "pluginFileOrIdentifier", "hostType", "pluginState" }));
    EXPECT_EQ ((int) tree["savedPluginWindowPosX"], 120);
    EXPECT_EQ ((int) tree["savedPluginWindowPosY"], 340);
    EXPECT_FALSE ((bool) tree["hostedPluginWindowLastOpenState"]);

    const auto d = describePlugin (getFixtureFile (vst3), vst3);
    EXPECT_EQ (tree["identifierString"].toString(), createIdentifierString (d));
    EXPECT_EQ (tree["pluginFileOrIdentifier"].toString(), d.fileOrIdentifier);
    // A hosted save writes hostType 3; the preset-file test below expects 2 from a rig with
    // nothing hosted.
    EXPECT_EQ ((int) tree["hostType"], 3);

    // Slot 0 was relinked to parameter 7, so the swap's link of 7 in slot 2 moved;
    // the other slots keep the first-32-automatable links (parameters 5 to 36).
    auto links = tree.getChildWithName ("forwardingParameters");
    ASSERT_TRUE (links.isValid());
    // Links are saved as decimal strings keyed "index_" plus the slot number, and an unlinked slot
    // has no key.
    EXPECT_EQ (links["index_0"].toString(), "7");
    EXPECT_FALSE (links.hasProperty ("index_2"));
    EXPECT_EQ (links["index_1"].toString(), "6");
    EXPECT_EQ (links["index_31"].toString(), "36");
    EXPECT_TRUE (links["index_0"].isString());

    // The format wrapper's own form of the instrument's state.
    juce::MemoryBlock state;
    // The state is decoded with a size cap and must hold at least 40 floats' worth of bytes.
    ASSERT_TRUE (Zel::Serializing::decodeBase64Block (tree["pluginState"].toString(), state, SavedSound::maxPluginStateBytes));
    EXPECT_GE (state.getSize(), 40u * sizeof (float));
}

TEST_P (HostManagerStateFormats, RestoresTheInstrumentItsLinksAndItsState)
{
    const auto vst3 = GetParam();
    const auto tree = savedFixtureSound (vst3);
    ASSERT_TRUE (tree.isValid());

    HostManagerRig rig;
    // The fixture is put in the list first, so the load hosts it without asking.
    rig.manager->getKnownPlugins().addType (describePlugin (getFixtureFile (vst3), vst3));
    rig.load (tree);

    ASSERT_EQ (rig.manager->getHostType(), HostType::hostedPlugin) << rig.alerts.joinIntoString ("\n");
    ASSERT_NE (rig.instance(), nullptr);
    EXPECT_NEAR (rig.instance()->getParameters()[10]->getValue(), 0.75f, 1.0e-6);
    EXPECT_EQ (rig.linkOf (0), 7);
    EXPECT_EQ (rig.linkOf (1), 6);
    // Slot 2 stays empty because its parameter moved to slot 0 before the save.
    EXPECT_EQ (rig.linkOf (2), -1);
    EXPECT_EQ (rig.linkOf (31), 36);
    EXPECT_EQ (rig.manager->getSavedWindowPosition(), juce::Point<int> (120, 340));
    EXPECT_FALSE (rig.manager->isWindowLastOpen());
    // The load has finished by the time it returns: no state load is left pending.
    EXPECT_FALSE (rig.manager->isStateLoading());
    EXPECT_TRUE (rig.questions.isEmpty());
    EXPECT_TRUE (rig.alerts.isEmpty());

    // A chord reaches the restored instrument, which sounds.
    juce::AudioBuffer<float> audio (2, 512);
    audio.clear();
    auto midi = chordNoteOns();
    rig.manager->processBlock (audio, midi);
    EXPECT_GT (peakOf (audio), 0.01f);

    // A second load of the same sound keeps the running instance and still
    // applies links and state.
    auto* running = rig.instance();
    rig.instance()->getParameters()[10]->setValue (0.1f);
    // Parameter 10 and slot 0 are changed away from the saved values, so the reload must apply
    // both again.
    ForwardingParameter::linkSlot (rig.slots, nullptr, 0);
    rig.load (tree);
    EXPECT_EQ (rig.instance(), running);
    EXPECT_NEAR (rig.instance()->getParameters()[10]->getValue(), 0.75f, 1.0e-6);
    EXPECT_EQ (rig.linkOf (0), 7);
}

TEST_P (HostManagerStateFormats, ASavedPluginMissingFromTheListIsOfferedForScanningWithItsPath)
{
    const auto vst3 = GetParam();
    auto tree = savedFixtureSound (vst3);
    ASSERT_TRUE (tree.isValid());

    HostManagerRig rig; // its list does not know the fixture
    // The window is marked open before the load; taking the question path turns that off.
    rig.manager->setWindowLastOpen (true);
    rig.load (tree);

    ASSERT_EQ (rig.questions.size(), 1);
    const auto path = getFixtureFile (vst3).getFullPathName();
    // The question is the title, "|", the message, a blank line and then the saved path, so the
    // musician sees which file would be scanned.
    EXPECT_EQ (rig.questions[0], juce::String (HostManagerState::scanQuestionTitle) + "|" + HostManagerState::scanQuestionMessage + "\n\n" + path);
    EXPECT_EQ (rig.questions[0].upToFirstOccurrenceOf ("|", false, false), "Plugin Scan needed");
    EXPECT_FALSE (rig.manager->isWindowLastOpen());
    // Until an answer comes, the internal synth stays the source and nothing is hosted.
    EXPECT_EQ (rig.manager->getHostType(), HostType::internalSynth);
    EXPECT_EQ (rig.instance(), nullptr);

    // What the manager keeps may change while the question is open (here by
    // another load); OK still restores what was asked about.
    juce::ValueTree other ("hostManager");
    // A load holding only a state replaces what the manager keeps, as the save shows, yet the
    // answer below still restores the questioned sound.
    other.setProperty ("pluginState", "3.AAAA", nullptr);
    rig.load (other);
    EXPECT_EQ (rig.save()["pluginState"].toString(), "3.AAAA");

    rig.pendingAnswer (true);
    ASSERT_EQ (rig.manager->getHostType(), HostType::hostedPlugin) << rig.alerts.joinIntoString ("\n");
    ASSERT_NE (rig.instance(), nullptr);
    EXPECT_NEAR (rig.instance()->getParameters()[10]->getValue(), 0.75f, 1.0e-6);
    // The scan adds the fixture to the list as its only type.
    EXPECT_EQ (rig.manager->getKnownPlugins().getNumTypes(), 1);

    // The saved links are not applied on this path: the swap's own links stand.
    EXPECT_EQ (rig.linkOf (0), 5);

    // And the project sounds through the instrument it was saved with.
    juce::AudioBuffer<float> audio (2, 512);
    audio.clear();
    auto midi = chordNoteOns();
    rig.manager->processBlock (audio, midi);
    EXPECT_GT (peakOf (audio), 0.01f);
}

// A host that saves the project while the scan question waits (an autosave, or
// the musician saving before opening the editor) keeps the instrument in it:
// reopened where the list knows it, it plays with its state and links.
TEST_P (HostManagerStateFormats, AProjectSavedWhileTheScanQuestionWaitsKeepsItsInstrument)
{
    const auto vst3 = GetParam();
    const auto tree = savedFixtureSound (vst3);
    ASSERT_TRUE (tree.isValid());

    HostManagerRig rig;
    rig.load (tree);
    ASSERT_NE (rig.pendingAnswer, nullptr);
    ASSERT_EQ (rig.manager->getHostType(), HostType::internalSynth);
    // Saved while the question waits: the pending sound's keys and links must come back unchanged.
    const auto resaved = rig.save();

    for (auto* key : { "identifierString", "pluginFileOrIdentifier", "hostType", "pluginState" })
        EXPECT_EQ (resaved[key].toString(), tree[key].toString()) << key;

    const auto links = resaved.getChildWithName ("forwardingParameters");
    ASSERT_TRUE (links.isValid());
    EXPECT_TRUE (links.isEquivalentTo (tree.getChildWithName ("forwardingParameters")));

    // A second rig whose list knows the fixture stands for the project reopened elsewhere.
    HostManagerRig reopened;
    reopened.manager->getKnownPlugins().addType (describePlugin (getFixtureFile (vst3), vst3));
    reopened.load (resaved);
    ASSERT_EQ (reopened.manager->getHostType(), HostType::hostedPlugin) << reopened.alerts.joinIntoString ("\n");
    ASSERT_NE (reopened.instance(), nullptr);
    EXPECT_NEAR (reopened.instance()->getParameters()[10]->getValue(), 0.75f, 1.0e-6);
    EXPECT_EQ (reopened.linkOf (0), 7);

    // Answered, the question's instrument is what the project saves from then on.
    rig.pendingAnswer (true);
    ASSERT_EQ (rig.manager->getHostType(), HostType::hostedPlugin);
    EXPECT_EQ (rig.save()["identifierString"].toString(), tree["identifierString"].toString());
}

// The scan's find is hosted even when the list file cannot take it, and the
// musician learns why the sound menu will not offer it.
TEST_P (HostManagerStateFormats, AScannedPluginThatTheListCannotKeepPlaysAndSaysWhy)
{
    const auto vst3 = GetParam();
    const auto tree = savedFixtureSound (vst3);
    ASSERT_TRUE (tree.isValid());

    HostManagerRig rig;
    const auto listFile = rig.listFile.getFile();
    // A folder is put where the list file should be, so the scanned plug-in cannot be written to
    // the list.
    listFile.deleteFile();
    ASSERT_TRUE (listFile.createDirectory()); // no place for the list

    rig.load (tree);
    ASSERT_NE (rig.pendingAnswer, nullptr);
    rig.pendingAnswer (true);

    // The plug-in is hosted all the same, and a single alert gives the reason.
    EXPECT_EQ (rig.manager->getHostType(), HostType::hostedPlugin);
    EXPECT_NE (rig.instance(), nullptr);
    ASSERT_EQ (rig.alerts.size(), 1) << rig.alerts.joinIntoString ("\n");
    // The alert reads title, ": ", the reason, then listNotSavedMessage at the end.
    EXPECT_TRUE (rig.alerts[0].startsWith (juce::String (HostManagerState::listNotSavedTitle) + ": There is no place for the plug-in list"))
        << rig.alerts[0];
    EXPECT_TRUE (rig.alerts[0].endsWith (HostManagerState::listNotSavedMessage)) << rig.alerts[0];
    // Removed recursively because the list file is now a folder.
    listFile.deleteRecursively();
}

TEST_P (HostManagerStateFormats, CancelKeepsTheCurrentSource)
{
    const auto tree = savedFixtureSound (GetParam());
    ASSERT_TRUE (tree.isValid());

    HostManagerRig rig;
    rig.load (tree);
    ASSERT_NE (rig.pendingAnswer, nullptr);
    // A no answer leaves the current source and does not scan or add anything to the list.
    rig.pendingAnswer (false);

    EXPECT_EQ (rig.manager->getHostType(), HostType::internalSynth);
    EXPECT_EQ (rig.manager->getKnownPlugins().getNumTypes(), 0);
}

TEST_P (HostManagerStateFormats, AQuestionLeftUnansweredByAClosedEditorIsAskedByTheNextUntilAnswered)
{
    const auto tree = savedFixtureSound (GetParam());
    ASSERT_TRUE (tree.isValid());

    HostManagerRig rig;
    rig.load (tree);
    ASSERT_EQ (rig.questions.size(), 1);

    // The editor goes before the answer (some plug-in wrappers make their
    // first editor anew): the next editor asks it again.
    const auto nextEditor = [&] {
        rig.manager->setQuestionFunction (nullptr);
        rig.manager->setQuestionFunction ([&] (const juce::String& title, const juce::String& message, std::function<void (bool)> answer) {
            rig.questions.add (title + "|" + message);
            rig.pendingAnswer = std::move (answer);
        });
    };

    nextEditor();
    ASSERT_EQ (rig.questions.size(), 2);
    EXPECT_EQ (rig.questions[1], rig.questions[0]);

    // Answered: it is not asked again.
    rig.pendingAnswer (false);
    nextEditor();
    EXPECT_EQ (rig.questions.size(), 2);
    EXPECT_EQ (rig.manager->getHostType(), HostType::internalSynth);
}

// Tests get the suffix VST3 for true and VST2 for false.
INSTANTIATE_TEST_SUITE_P (Formats, HostManagerStateFormats, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? std::string ("VST3") : std::string ("VST2"); });

TEST (HostManagerState, OnlyPluginFilesTheFormatLoadsAreScanned)
{
    juce::TemporaryFile tempRoot;
    const auto root = tempRoot.getFile();
    ASSERT_TRUE (root.createDirectory());
    const auto text = root.getChildFile ("NotAPlugin.txt");
    ASSERT_TRUE (text.replaceWithText ("hello"));
    const auto fakeSo = root.getChildFile ("Fake.so");
    ASSERT_TRUE (fakeSo.replaceWithText ("not an ELF file"));

    // Each path is asked about, but a yes finds no plug-in: relative paths, missing files, a text
    // file, a plain folder and a .so file that is not an ELF file.
    const juce::String paths[] = {
        "Veltro Fixture.so", // relative
        "../" + getFixtureFile (false).getFileName(),
        root.getChildFile ("Missing.so").getFullPathName(),
        root.getChildFile ("Missing.vst3").getFullPathName(),
        text.getFullPathName(),
        root.getFullPathName(),   // a folder that is no bundle
        fakeSo.getFullPathName(), // accepted, but no plug-in in it
    };

    for (auto& path : paths)
    {
        HostManagerRig rig;
        juce::ValueTree tree ("hostManager");
        // An identifier the rig's list does not know, so every load takes the question path.
        tree.setProperty ("identifierString", "VST-Ghost-deadbeef", nullptr);
        tree.setProperty ("pluginFileOrIdentifier", path, nullptr);
        tree.setProperty ("hostType", 3, nullptr);
        rig.load (tree);

        ASSERT_NE (rig.pendingAnswer, nullptr) << path;
        EXPECT_TRUE (rig.questions[0].endsWith ("\n\n" + path)) << path;
        rig.pendingAnswer (true);

        // After the yes, the internal synth stays, the list stays empty and no alert is shown.
        EXPECT_EQ (rig.manager->getHostType(), HostType::internalSynth) << path;
        EXPECT_EQ (rig.manager->getKnownPlugins().getNumTypes(), 0) << path;
        EXPECT_TRUE (rig.alerts.isEmpty()) << path;
    }

    root.deleteRecursively();
}

TEST (HostManagerState, AnAnswerAfterTheManagerIsGoneDoesNothing)
{
    std::function<void (bool)> answer;

    {
        HostManagerRig rig;
        juce::ValueTree tree ("hostManager");
        tree.setProperty ("identifierString", "VST3-Ghost-deadbeef", nullptr);
        tree.setProperty ("pluginFileOrIdentifier", getFixtureFile (true).getFullPathName(), nullptr);
        tree.setProperty ("hostType", 3, nullptr);
        rig.load (tree);
        // The answer is copied out before the rig, and its manager, are destroyed.
        answer = rig.pendingAnswer;
    }

    ASSERT_NE (answer, nullptr);
    // The test only requires this late call to return.
    answer (true);
}

TEST (HostManagerState, CheckedValuesDecideWhatALoadTouches)
{
    const auto tree = savedFixtureSound (false);
    ASSERT_TRUE (tree.isValid());
    const auto d = describePlugin (getFixtureFile (false), false);

    struct Case
    {
        // For cases that host nothing, the value and link fields are unused and set to 0.
        const char* what;
        std::function<void (juce::ValueTree&)> edit;
        bool hosted;
        // 0.5 is what the load leaves when no usable state applies.
        float parameter10; // after the load; 0.5 is the fixture's default
        int link0, link1;
    };

    // A missing identifier or host type, or an unknown host type, hosts nothing. A missing or bad
    // state still hosts the plug-in and applies links. Out-of-range or malformed links leave those
    // slots at -1 while the state applies. A missing links element leaves the links made on
    // hosting, 5 and 6.
    const Case cases[] = {
        { "as saved", [] (juce::ValueTree&) {}, true, 0.75f, 7, 6 },
        { "no identifier", [] (juce::ValueTree& t) { t.removeProperty ("identifierString", nullptr); }, false, 0, 0, 0 },
        { "unknown host type", [] (juce::ValueTree& t) { t.setProperty ("hostType", 7, nullptr); }, false, 0, 0, 0 },
        { "no host type", [] (juce::ValueTree& t) { t.removeProperty ("hostType", nullptr); }, false, 0, 0, 0 },
        { "no plug-in state", [] (juce::ValueTree& t) { t.removeProperty ("pluginState", nullptr); }, true, 0.5f, 7, 6 },
        { "malformed plug-in state", [] (juce::ValueTree& t) { t.setProperty ("pluginState", "160.AAAA", nullptr); }, true, 0.5f, 7, 6 },
        { "huge claimed plug-in state", [] (juce::ValueTree& t) { t.setProperty ("pluginState", "99999999999.AAAA", nullptr); }, true, 0.5f, 7, 6 },
        { "negative size", [] (juce::ValueTree& t) { t.setProperty ("pluginState", "-5.AAAA", nullptr); }, true, 0.5f, 7, 6 },
        { "links beyond the parameters", [] (juce::ValueTree& t) {
             auto links = t.getChildWithName ("forwardingParameters");
             links.setProperty ("index_0", "40", nullptr);
             links.setProperty ("index_1", "2147483647", nullptr);
         },
          true, 0.75f, -1, -1 },
        { "malformed links", [] (juce::ValueTree& t) {
             auto links = t.getChildWithName ("forwardingParameters");
             links.setProperty ("index_0", "7abc", nullptr);
             links.setProperty ("index_1", "-6", nullptr);
         },
          true, 0.75f, -1, -1 },
        { "no links element", [] (juce::ValueTree& t) { t.removeChild (t.getChildWithName ("forwardingParameters"), nullptr); }, true, 0.75f, 5, 6 },
    };

    for (auto& c : cases)
    {
        HostManagerRig rig;
        rig.manager->getKnownPlugins().addType (d);
        // Each case edits its own copy, so the shared saved tree stays intact.
        auto edited = tree.createCopy();
        c.edit (edited);
        rig.load (edited);

        // The fixture is in the list, so no case should ask the scan question.
        EXPECT_TRUE (rig.questions.isEmpty()) << c.what;

        if (! c.hosted)
        {
            EXPECT_EQ (rig.manager->getHostType(), HostType::internalSynth) << c.what;
            EXPECT_EQ (rig.instance(), nullptr) << c.what;
            continue;
        }

        ASSERT_NE (rig.instance(), nullptr) << c.what;
        EXPECT_NEAR (rig.instance()->getParameters()[10]->getValue(), c.parameter10, 1.0e-6) << c.what;
        EXPECT_EQ (rig.linkOf (0), c.link0) << c.what;
        EXPECT_EQ (rig.linkOf (1), c.link1) << c.what;
    }
}

TEST (HostManagerState, NothingOfAnEarlierLoadLeaksIntoTheNext)
{
    HostManagerRig rig;

    juce::ValueTree first ("hostManager");
    // Without a host type, this load hosts nothing but keeps its identifier and state for the next
    // save.
    first.setProperty ("pluginFileOrIdentifier", "/somewhere/First.so", nullptr);
    first.setProperty ("pluginState", "3.AAAA", nullptr);
    first.setProperty ("identifierString", "VST-First-1", nullptr);
    rig.load (first);
    EXPECT_EQ (rig.manager->getIdentifierString(), "VST-First-1");
    EXPECT_EQ (rig.save()["pluginState"].toString(), "3.AAAA");

    // An empty tree clears what the first load kept.
    rig.load (juce::ValueTree ("hostManager"));
    EXPECT_TRUE (rig.manager->getIdentifierString().isEmpty());

    // Without an instance, a save writes what the last load kept: nothing.
    EXPECT_EQ (rig.save()["pluginState"].toString(), "");
}

TEST (HostManagerState, SoundPresetFilesCarryNoWindowKeys)
{
    HostManagerRig rig;
    rig.manager->setSavedWindowPosition ({ 10, 20 });
    // A preset-file save writes only four keys, hostType 2 and no links child.
    const auto tree = rig.save (true);
    EXPECT_EQ (propertyNames (tree), juce::StringArray ({ "identifierString", "pluginFileOrIdentifier", "hostType", "pluginState" }));
    EXPECT_EQ ((int) tree["hostType"], 2);
    EXPECT_FALSE (tree.getChildWithName ("forwardingParameters").isValid());

    juce::ValueTree withWindow ("hostManager");
    withWindow.setProperty ("savedPluginWindowPosX", 999, nullptr);
    // A preset-file load ignores window keys, so the position stays at 10, 20.
    rig.load (withWindow, true);
    EXPECT_EQ (rig.manager->getSavedWindowPosition(), juce::Point<int> (10, 20));
}

namespace
{
/** An in-process instrument that checks, while it writes its state, whether
    the audio thread could take the forwarder's lock.
*/
struct LockProbe : public Zel::Audio::ProcessorBase
{
    explicit LockProbe (Zel::Audio::ForwardingProcessor& f)
        : forwarder (f)
    {
    }

    // While the state is written, a second thread stands in for the audio thread and tries the
    // forwarder's lock; it is joined before the state is returned, so the result is ready by then.
    void getStateInformation (juce::MemoryBlock& dest) override
    {
        std::thread audio ([this] {
            // tryEnter never blocks; when it gets the lock it releases it at once.
            renderLockFree = forwarder.getLock().tryEnter();

            if (renderLockFree)
                forwarder.getLock().exit();
        });
        audio.join();
        // Five known bytes, so the test can check that the saved state is exactly what the
        // instance wrote.
        dest.append ("probe", 5);
    }

    Zel::Audio::ForwardingProcessor& forwarder;
    bool renderLockFree = false;
};
} // namespace

TEST (HostManagerState, SavingLeavesTheRenderLockFree)
{
    HostManagerRig rig;
    auto probe = std::make_unique<LockProbe> (rig.forwarder);
    // A raw pointer is kept to read the flag after ownership moves to the forwarder.
    auto* p = probe.get();
    rig.forwarder.setInstance (std::move (probe), rig.manager.get());

    const auto tree = rig.save();
    // True only if the save was not holding the forwarder's lock while asking the instance for its
    // state.
    EXPECT_TRUE (p->renderLockFree);

    juce::MemoryBlock state;
    ASSERT_TRUE (Zel::Serializing::decodeBase64Block (tree["pluginState"].toString(), state, SavedSound::maxPluginStateBytes));
    EXPECT_EQ (state, juce::MemoryBlock ("probe", 5));

    // The probe is taken out before the rig, and the forwarder it refers to, are destroyed.
    rig.forwarder.setInstance (nullptr, rig.manager.get());
}
