#include "HostingTestHelpers.h"

#include "foundation/audio/ProcessorBase.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
/** A plain in-process instrument: 40 parameters, the first 5 not automatable. */
struct PlainInstrument : public Zel::Audio::ProcessorBase
{
    struct Param : public juce::AudioParameterFloat
    {
        Param (int i, bool automatable)
            : juce::AudioParameterFloat (juce::ParameterID ("p" + juce::String (i), 1), "P" + juce::String (i), 0.0f, 1.0f, 0.5f)
            , canAutomate (automatable)
        {
        }
        bool isAutomatable() const override { return canAutomate; }
        const bool canAutomate;
    };

    PlainInstrument()
    {
        for (int i = 0; i < 40; ++i)
            addParameter (new Param (i, i >= 5));
    }
};

} // namespace

TEST (HostManager, AFreshManagerRendersTheInternalSynth)
{
    HostManagerRig rig;
    EXPECT_EQ (rig.manager->getHostType(), HostType::internalSynth);
    EXPECT_GT (peakOf (rig.render (chordNoteOns())), 0.01f);
    EXPECT_EQ (rig.slots.slots[0]->getName (100), "Synth Param 1");
}

TEST (HostManager, SilenceTypeClearsTheBuffer)
{
    HostManagerRig rig;
    rig.manager->setHostType (HostType::silence, false);
    EXPECT_EQ (rig.manager->getHostType(), HostType::silence);
    EXPECT_EQ (peakOf (rig.render (chordNoteOns())), 0.0f);
    EXPECT_FALSE (rig.forwarder.hasInstance());
}

class HostedFixture : public ::testing::TestWithParam<bool>
{
};

TEST_P (HostedFixture, HostsTheInstrumentLinksItsAutomatableParametersAndSounds)
{
    const auto vst3 = GetParam();
    HostManagerRig rig;
    const auto description = describePlugin (getFixtureFile (vst3), vst3);
    ASSERT_TRUE (description.name.isNotEmpty());

    ASSERT_TRUE (rig.hostPlugin (description)) << rig.alerts.joinIntoString ("\n");
    EXPECT_TRUE (rig.alerts.isEmpty());
    ASSERT_TRUE (rig.forwarder.hasInstance());
    EXPECT_EQ (rig.forwarder.getInstance()->wrapperType,
               vst3 ? juce::AudioProcessor::wrapperType_VST3 : juce::AudioProcessor::wrapperType_VST);

    // 40 parameters, the first 5 not automatable: parameters 5 to 36 in slots 0 to 31.
    for (int slot = 0; slot < ForwardingSlots::numSlots; ++slot)
    {
        EXPECT_EQ (rig.slots.slots[(size_t) slot]->getLinkedIndex(), slot + 5);
        EXPECT_EQ (rig.slots.slots[(size_t) slot]->getName (100), "Knob " + juce::String (slot + 1));
    }

    EXPECT_EQ (rig.owner.getLatencySamples(), 64);
    EXPECT_GT (peakOf (rig.render (chordNoteOns())), 0.01f);

    // The host's change of a forwarding parameter reaches the instrument.
    rig.slots.slots[0]->setValue (0.9f);
    EXPECT_NEAR (rig.forwarder.getInstance()->getParameters()[5]->getValue(), 0.9f, 1.0e-4);

    // Back to the internal synth: everything unlinked, instance gone, latency 0.
    rig.manager->setHostType (HostType::internalSynth, false);
    EXPECT_FALSE (rig.forwarder.hasInstance());
    EXPECT_EQ (rig.slots.slots[0]->getName (100), "Synth Param 1");
    EXPECT_FALSE (rig.slots.slots[31]->isLinked());
    EXPECT_EQ (rig.owner.getLatencySamples(), 0);
    EXPECT_GT (peakOf (rig.render (chordNoteOns())), 0.01f);
}

namespace
{
juce::MidiBuffer controller (int number, int value)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), 0);
    return midi;
}
} // namespace

TEST_P (HostedFixture, ReportsFromTheInstrumentReachTheHost)
{
    const auto vst3 = GetParam();
    HostManagerRig rig;
    ASSERT_TRUE (rig.hostPlugin (describePlugin (getFixtureFile (vst3), vst3)));
    runPending();

    // The reports travel through the instrument's own message thread (VST3)
    // and the rig's, each in its own time: the host's count of each change is
    // awaited, not the last one it heard of nor the toggled value, which a
    // report arriving later, or two arriving together, would make wrong.

    // A program change the instrument reports toggles "dummy".
    const auto togglesBefore = rig.dummyToggles();
    rig.render (controller (103, 0));
    EXPECT_TRUE (runUntil ([&] { return rig.dummyToggles() > togglesBefore; }));

    // A linked parameter (index 6, slot 1) is passed on to the host by its slot
    // (the owner's parameter 2: the dummy is its first).
    // JUCE's VST2 hosting passes on reports made on the instrument's audio
    // thread (CC 102); its VST3 hosting only those from its message thread (CC 106).
    const auto report = vst3 ? 106 : 102;
    const auto slotChangesBefore = rig.host.changesOf (2);
    rig.render (controller (report, 6));
    EXPECT_TRUE (runUntil ([&] { return rig.slots.slots[1]->getValue() < 0.3f; }));
    EXPECT_TRUE (runUntil ([&] { return rig.host.changesOf (2) > slotChangesBefore; }));
    EXPECT_NEAR (rig.slots.slots[1]->getValue(), 0.25f, 1.0e-3);

    // Learning: the moved parameter (index 38, which no slot carries) goes to the armed slot.
    rig.slots.learnSlot = 7;
    rig.render (controller (report, 38));
    EXPECT_TRUE (runUntil ([&] { return rig.linkOf (7) == 38; }));
    EXPECT_EQ (rig.slots.learnSlot.load(), -1);

    // A parameter that no slot carries (index 39) is reported as a change of the project.
    const auto togglesNow = rig.dummyToggles();
    rig.render (controller (report, 39));
    EXPECT_TRUE (runUntil ([&] { return rig.dummyToggles() > togglesNow; }));
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedFixture, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "VST3" : "VST2"; });

namespace
{
/** Notes whether its prepare came with the message thread held. */
struct PrepareProbe : public PlainInstrument
{
    void prepareToPlay (double, int) override
    {
        preparedHoldingMessageThread = juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager();
        ++prepares;
    }

    std::atomic<bool> preparedHoldingMessageThread { false };
    std::atomic<int> prepares { 0 };
};

/** A probe that the forwarder takes for an instrument of this format. */
std::unique_ptr<PrepareProbe> makeProbe (juce::AudioProcessor::WrapperType format)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (format);
    auto probe = std::make_unique<PrepareProbe>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return probe;
}
} // namespace

// JUCE's VST3 hosting prepares an instrument holding the message thread, which
// takes the forwarder's lock as it swaps, links and loads instruments. A host's
// prepare from a thread of its own must therefore hold the message thread
// before it takes that lock, or the two wait for each other for ever (a state
// load meeting the host's prepare).
TEST (HostManager, APrepareFromAHostThreadReachesAVST3InstrumentHoldingTheMessageThread)
{
    HostManagerRig rig;
    auto probe = makeProbe (juce::AudioProcessor::wrapperType_VST3);
    auto& prepared = *probe;
    rig.forwarder.setInstance (std::move (probe), nullptr);
    ASSERT_EQ (prepared.prepares.load(), 1);

    MessagePump::runElsewhere ([&] { rig.manager->prepareToPlay (96000.0, 512); });

    EXPECT_EQ (prepared.prepares.load(), 2);
    EXPECT_TRUE (prepared.preparedHoldingMessageThread.load());
}

// Any other instrument is prepared without the message thread: a host whose
// own thread is the plug-ins' message thread may wait there for the prepare.
TEST (HostManager, APrepareFromAHostThreadWaitsForNoMessageThreadWithAnyOtherInstrument)
{
    HostManagerRig rig;
    auto probe = makeProbe (juce::AudioProcessor::wrapperType_VST);
    auto& prepared = *probe;
    rig.forwarder.setInstance (std::move (probe), nullptr);

    // This thread, the message thread, runs no messages until the prepare is done.
    std::atomic<bool> done { false };
    std::thread host ([&] {
        rig.manager->prepareToPlay (96000.0, 512);
        done = true;
    });

    EXPECT_TRUE (pollUntil ([&] { return done.load(); })) << "the prepare waited for the message thread";
    runUntil ([&] { return done.load(); });
    host.join();

    EXPECT_EQ (prepared.prepares.load(), 2);
    EXPECT_FALSE (prepared.preparedHoldingMessageThread.load());
}

TEST (HostManager, HostsARealDebianInstrument)
{
    const juce::File nekobi ("/usr/lib/vst/Nekobi-vst.so");
    ASSERT_TRUE (nekobi.existsAsFile()) << "dpf-plugins-vst is not installed";

    HostManagerRig rig;
    ASSERT_TRUE (rig.hostPlugin (describePlugin (nekobi, false))) << rig.alerts.joinIntoString ("\n");
    EXPECT_TRUE (rig.slots.slots[0]->isLinked());

    // Nekobi is mono: one note.
    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 120), 0);
    float peak = 0.0f;

    for (int block = 0; block < 8; ++block)
        peak = juce::jmax (peak, peakOf (rig.render (block == 0 ? note : juce::MidiBuffer())));

    EXPECT_GT (peak, 0.001f);
}

TEST (HostManager, HostsAmsynthWhoseParametersAreNotAutomatable)
{
    const juce::File amsynth ("/usr/lib/vst/amsynth_vst.so");
    ASSERT_TRUE (amsynth.existsAsFile()) << "amsynth is not installed";

    HostManagerRig rig;
    ASSERT_TRUE (rig.hostPlugin (describePlugin (amsynth, false))) << rig.alerts.joinIntoString ("\n");

    // Parameters that the instrument does not mark automatable take no slot.
    int automatable = 0;
    for (auto* parameter : rig.forwarder.getInstance()->getParameters())
        if (parameter->isAutomatable())
            ++automatable;

    for (int slot = 0; slot < ForwardingSlots::numSlots; ++slot)
        EXPECT_EQ (rig.slots.slots[(size_t) slot]->isLinked(), slot < automatable);

    float peak = 0.0f;
    for (int block = 0; block < 8; ++block)
        peak = juce::jmax (peak, peakOf (rig.render (block == 0 ? chordNoteOns() : juce::MidiBuffer())));

    EXPECT_GT (peak, 0.001f);
}

namespace
{
/** A VST2 instrument whose file is gone. */
MPEPluginDescription missingInstrument()
{
    MPEPluginDescription missing;
    missing.name = "Gone";
    missing.pluginFormatName = "VST";
    missing.fileOrIdentifier = "/nonexistent/Gone.so";
    missing.uniqueId = 0x600d;
    missing.doesSupportMPE = true;
    return missing;
}
} // namespace

TEST (HostManager, AFailedCreationLeavesSilenceAndAnAlert)
{
    HostManagerRig rig;
    const auto missing = missingInstrument();

    EXPECT_FALSE (rig.hostPlugin (missing));
    EXPECT_EQ (rig.manager->getHostType(), HostType::silence);
    ASSERT_EQ (rig.alerts.size(), 1);
    EXPECT_TRUE (rig.alerts[0].startsWith ("Couldn't create plugin: No compatible plug-in format exists for this plug-in."));
    EXPECT_TRUE (rig.alerts[0].contains ("not found in the specified path"));
    EXPECT_EQ (peakOf (rig.render (chordNoteOns())), 0.0f);
    EXPECT_EQ (rig.manager->getSelectedDescription().name, "Gone");
    EXPECT_FALSE (rig.slots.slots[0]->isLinked());
}

TEST (HostManager, AnAlertClosedWithItsEditorBeforeItWasSeenComesBackWithTheNext)
{
    HostManagerRig rig;
    const auto missing = missingInstrument();
    EXPECT_FALSE (rig.hostPlugin (missing));
    ASSERT_EQ (rig.alerts.size(), 1);

    // The editor goes (some plug-in wrappers make their first editor anew)
    // before the musician dismissed it: the next editor shows it.
    const auto showAgain = [&] {
        rig.manager->setAlertFunction (nullptr);
        rig.manager->setAlertFunction ([&] (const juce::String& title, const juce::String& message, std::function<void()> seen) {
            rig.alerts.add (title + ": " + message);
            rig.alertSeen = std::move (seen);
        });
    };

    showAgain();
    ASSERT_EQ (rig.alerts.size(), 2);
    EXPECT_EQ (rig.alerts[1], rig.alerts[0]);

    // Dismissed: it is done.
    rig.alertSeen();
    showAgain();
    EXPECT_EQ (rig.alerts.size(), 2);
}

TEST (HostManager, AnAlertDismissedAfterANewerOneWasRaisedLeavesTheNewerOneForTheNextEditor)
{
    HostManagerRig rig;
    std::vector<std::function<void()>> seen;
    rig.manager->setAlertFunction ([&] (const juce::String& title, const juce::String& message, std::function<void()> done) {
        rig.alerts.add (title + ": " + message);
        seen.push_back (std::move (done));
    });

    auto other = missingInstrument();
    other.name = "Also Gone";
    other.fileOrIdentifier = "/nonexistent/AlsoGone.so";
    other.uniqueId = 0x600e;
    EXPECT_FALSE (rig.hostPlugin (missingInstrument()));
    EXPECT_FALSE (rig.hostPlugin (other));
    ASSERT_EQ (seen.size(), 2u);

    // The editor's alert replaced the first by the second; the first is
    // dismissed only now, and the second goes with the editor unseen.
    seen[0]();
    rig.manager->setAlertFunction (nullptr);
    rig.manager->setAlertFunction ([&] (const juce::String& title, const juce::String& message, std::function<void()>) {
        rig.alerts.add (title + ": " + message);
    });

    ASSERT_EQ (rig.alerts.size(), 3);
    EXPECT_EQ (rig.alerts[2], rig.alerts[1]);
}

TEST (HostManager, TheMenuChoiceIsAnIdentifierNotAListPosition)
{
    HostManagerRig rig;
    MPEPluginDescription a, b;
    a.name = "Alpha";
    a.pluginFormatName = "VST";
    a.fileOrIdentifier = "/a.so";
    a.uniqueId = 1;
    a.doesSupportMPE = true;
    b.name = "Beta";
    b.pluginFormatName = "VST";
    b.fileOrIdentifier = "/b.so";
    b.uniqueId = 2;
    b.doesSupportMPE = true;
    rig.manager->getKnownPlugins().addType (b);

    const auto chosen = createIdentifierString (b);

    // The list changes (an entry sorted before the chosen one) before the choice arrives.
    rig.manager->getKnownPlugins().addType (a);

    EXPECT_TRUE (rig.manager->selectKnownPlugin (chosen));
    EXPECT_EQ (rig.manager->getSelectedDescription().name, "Beta");
    EXPECT_EQ (rig.manager->getIdentifierString(), chosen);

    EXPECT_FALSE (rig.manager->selectKnownPlugin (chosen));
    EXPECT_FALSE (rig.manager->selectKnownPlugin ("VST-Unknown-99"));
    EXPECT_EQ (rig.manager->getSelectedDescription().name, "Beta");
}

TEST (HostManager, ABurstOfReportsTogglesDummyOnceWithTheFirstDetails)
{
    HostManagerRig rig;
    const auto dummyBefore = rig.dummyHolder->get();
    rig.host.displayUpdates = 0;

    rig.manager->reportChange (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));

    for (int i = 0; i < 9; ++i)
        rig.manager->reportChange (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));

    EXPECT_EQ (rig.host.displayUpdates.load(), 0);
    runPending();

    EXPECT_EQ (rig.host.displayUpdates.load(), 1);
    EXPECT_TRUE (rig.host.lastDetails.nonParameterStateChanged);
    EXPECT_FALSE (rig.host.lastDetails.programChanged);
    EXPECT_NE (rig.dummyHolder->get(), dummyBefore);

    // Armed again: the next change is reported too.
    rig.manager->reportChange (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
    runPending();
    EXPECT_EQ (rig.host.displayUpdates.load(), 2);
    EXPECT_EQ (rig.dummyHolder->get(), dummyBefore);
}

TEST (HostManager, ReportsFromManyThreadsPostOneJob)
{
    HostManagerRig rig;
    rig.forwarder.setInstance (std::make_unique<PlainInstrument>(), rig.manager.get());
    rig.host.displayUpdates = 0;
    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&rig] {
            for (int i = 0; i < 1000; ++i)
                rig.manager->audioProcessorChanged (&rig.owner, juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
        });

    for (auto& t : threads)
        t.join();

    EXPECT_TRUE (runUntil ([&] { return rig.host.displayUpdates.load() > 0; }));
    runPending();
    EXPECT_EQ (rig.host.displayUpdates.load(), 1);
    rig.manager->setHostType (HostType::silence, false);
}

TEST (HostManager, NoReportsWhileLoadingOrOfflineAndReportsAgainAfterwards)
{
    HostManagerRig rig;
    rig.host.displayUpdates = 0;
    const auto change = juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true);

    // A load that swaps the source reports nothing of the swap.
    juce::ValueTree silence ("hostManager");
    silence.setProperty ("identifierString", "VST-None-1", nullptr);
    silence.setProperty ("hostType", 1, nullptr);
    Zel::Serializing::TreeLoader loader (silence);
    rig.manager->reflect (loader);
    ASSERT_EQ (rig.manager->getHostType(), HostType::silence);
    EXPECT_FALSE (rig.manager->isStateLoading());
    runPending();
    EXPECT_EQ (rig.host.displayUpdates.load(), 0);

    rig.owner.setNonRealtime (true);
    rig.manager->reportChange (change);
    runPending();
    EXPECT_EQ (rig.host.displayUpdates.load(), 0);

    // A report posted before an offline render starts is dropped by its job, which re-arms.
    rig.owner.setNonRealtime (false);
    rig.manager->reportChange (change);
    rig.owner.setNonRealtime (true);
    runPending();
    EXPECT_EQ (rig.host.displayUpdates.load(), 0);

    rig.owner.setNonRealtime (false);
    rig.manager->reportChange (change);
    runPending();
    EXPECT_EQ (rig.host.displayUpdates.load(), 1);
}

TEST (HostManager, AChangeOfAnUnlinkedInstrumentParameterIsReported)
{
    HostManagerRig rig;
    rig.forwarder.setInstance (std::make_unique<PlainInstrument>(), rig.manager.get());
    auto* instance = rig.forwarder.getInstance();
    rig.host.displayUpdates = 0;

    // A non-automatable parameter has no slot.
    instance->getParameters()[2]->setValueNotifyingHost (0.1f);
    runPending();
    EXPECT_EQ (rig.host.displayUpdates.load(), 1);
    EXPECT_TRUE (rig.host.lastDetails.parameterInfoChanged);

    // A linked one is passed on by its slot and is not a project change.
    rig.slots.slots[0]->setLinkedParameter (instance->getParameters()[7]);
    runPending();
    rig.host.displayUpdates = 0;
    instance->getParameters()[7]->setValueNotifyingHost (0.2f);
    runPending();
    EXPECT_EQ (rig.host.displayUpdates.load(), 0);

    rig.manager->setHostType (HostType::silence, false);
}

TEST (HostManager, LearnOneLinksTheMovedParameterOnTheMessageThread)
{
    HostManagerRig rig;
    rig.forwarder.setInstance (std::make_unique<PlainInstrument>(), rig.manager.get());
    auto* instance = rig.forwarder.getInstance();
    rig.slots.learnSlot = 4;

    // Reported from another thread, as an instrument's audio thread would.
    std::thread audio ([instance] { instance->getParameters()[12]->setValueNotifyingHost (0.3f); });
    audio.join();

    EXPECT_EQ (rig.slots.learnSlot.load(), -1);
    EXPECT_FALSE (rig.slots.slots[4]->isLinked()); // linking waits for the message thread
    EXPECT_TRUE (runUntil ([&] { return rig.slots.slots[4]->isLinked(); }));

    EXPECT_EQ (rig.slots.slots[4]->getLinkedIndex(), 12);
    EXPECT_EQ (rig.slots.lastLearnedIndex.load(), -1);
    EXPECT_FALSE (rig.slots.learnAll.load());
    rig.manager->setHostType (HostType::silence, false);
}

TEST (HostManager, LearnAllFillsTheSlotsInTurnAndEnds)
{
    HostManagerRig rig;
    rig.forwarder.setInstance (std::make_unique<PlainInstrument>(), rig.manager.get());
    auto* instance = rig.forwarder.getInstance();
    auto move = [instance] (int index) { instance->getParameters()[index]->setValueNotifyingHost (0.7f); };

    rig.slots.learnAll = true;
    rig.slots.learnSlot = 0;

    move (10);
    move (10); // keeps sending: learned once
    move (10);
    move (11);
    move (10); // moved again after another: moves on to the current slot
    runPending();

    EXPECT_FALSE (rig.slots.slots[0]->isLinked());
    EXPECT_EQ (rig.slots.slots[1]->getLinkedIndex(), 11);
    EXPECT_EQ (rig.slots.slots[2]->getLinkedIndex(), 10);
    EXPECT_EQ (rig.slots.learnSlot.load(), 3);

    for (int index = 0; index < 40 && rig.slots.learnSlot.load() >= 0; ++index)
        if (index != 10 && index != 11)
            move (index);

    runPending();
    EXPECT_EQ (rig.slots.learnSlot.load(), -1);
    EXPECT_FALSE (rig.slots.learnAll.load());
    EXPECT_EQ (rig.slots.slots[31]->getLinkedIndex(), 30);
    rig.manager->setHostType (HostType::silence, false);
}

namespace
{
/** An instrument that, like many, tells its host about everything that a
    state load changes: the program and one moved parameter.
*/
struct ReportingInstrument : public PlainInstrument
{
    void setStateInformation (const void*, int) override
    {
        updateHostDisplay (ChangeDetails().withProgramChanged (true).withNonParameterStateChanged (true));
        getParameters()[9]->setValueNotifyingHost (0.4f);
    }
};
} // namespace

TEST (HostManager, NoReportsAndNoLearningFromTheInstrumentWhileItsStateLoads)
{
    HostManagerRig rig;
    const auto fixture = describePlugin (getFixtureFile (false), false);
    ASSERT_TRUE (rig.hostPlugin (fixture));

    // The running instance stands in for the hosted fixture: a load of the
    // fixture's sound keeps it and gives it the saved state.
    for (auto* slot : rig.slots.slots)
        slot->setLinkedParameter (nullptr);

    rig.forwarder.setInstance (std::make_unique<ReportingInstrument>(), rig.manager.get());
    runPending();

    juce::ValueTree sound ("hostManager");
    sound.setProperty ("identifierString", createIdentifierString (fixture), nullptr);
    sound.setProperty ("pluginFileOrIdentifier", fixture.fileOrIdentifier, nullptr);
    sound.setProperty ("hostType", 3, nullptr);
    sound.setProperty ("pluginState", juce::MemoryBlock ("state", 5).toBase64Encoding(), nullptr);

    rig.host.displayUpdates = 0;
    rig.slots.learnSlot = 0;
    const auto dummyBefore = rig.dummyHolder->get();
    Zel::Serializing::TreeLoader loader (sound);
    rig.manager->reflect (loader);
    runPending();

    EXPECT_EQ (rig.host.displayUpdates.load(), 0);
    EXPECT_EQ (rig.dummyHolder->get(), dummyBefore);
    EXPECT_EQ (rig.slots.learnSlot.load(), 0);
    EXPECT_FALSE (rig.slots.slots[0]->isLinked());

    // After the load the same moves are learned and reported again.
    rig.forwarder.getInstance()->getParameters()[9]->setValueNotifyingHost (0.6f);
    runPending();
    EXPECT_EQ (rig.slots.slots[0]->getLinkedIndex(), 9);

    rig.host.displayUpdates = 0; // the new link asked the host to re-read the names
    rig.forwarder.getInstance()->updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
    runPending();
    EXPECT_EQ (rig.host.displayUpdates.load(), 1);
    EXPECT_NE (rig.dummyHolder->get(), dummyBefore);
    rig.manager->setHostType (HostType::silence, false);
}

namespace
{
/** Asked for its state, it reports a change on the asking thread, and one
    from a thread of its own (a knob turned in its window meanwhile).
*/
struct EditedWhileSavedInstrument : public PlainInstrument
{
    void getStateInformation (juce::MemoryBlock& dest) override
    {
        getParameters()[3]->setValueNotifyingHost (0.3f);
        updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));

        if (editMeanwhile)
            std::thread ([this] { getParameters()[2]->setValueNotifyingHost (0.9f); }).join();

        dest.append ("state", 5);
    }

    bool editMeanwhile = false;
};
} // namespace

// Saving asks the instrument for its state: what it reports on the saving
// thread then is no edit, while an edit made meanwhile elsewhere still marks
// the project changed.
TEST (HostManager, AnEditOfTheInstrumentWhileTheProjectIsSavedIsStillAChange)
{
    for (const auto editedMeanwhile : { false, true })
    {
        SCOPED_TRACE (editedMeanwhile);
        HostManagerRig rig;
        auto instrument = std::make_unique<EditedWhileSavedInstrument>();
        instrument->editMeanwhile = editedMeanwhile;
        rig.forwarder.setInstance (std::move (instrument), rig.manager.get());
        runPending();
        rig.host.displayUpdates = 0;
        const auto dummyBefore = rig.dummyHolder->get();

        Zel::Serializing::TreeSaver saver ("hostManager");
        rig.manager->reflect (saver);

        if (editedMeanwhile)
        {
            EXPECT_TRUE (runUntil ([&] { return rig.host.displayUpdates.load() > 0; }));
            EXPECT_NE (rig.dummyHolder->get(), dummyBefore);
        }
        else
        {
            // Reports made on the message thread post their job at once.
            runPending();
            EXPECT_EQ (rig.host.displayUpdates.load(), 0);
            EXPECT_EQ (rig.dummyHolder->get(), dummyBefore);
        }

        rig.manager->setHostType (HostType::silence, false);
    }
}

TEST (HostManager, ABlockWithTheForwarderLockHeldElsewhereIsSilentAtOnce)
{
    HostManagerRig rig;
    ASSERT_TRUE (rig.hostPlugin (describePlugin (getFixtureFile (false), false)));

    juce::AudioBuffer<float> primed (2, 512);
    primed.clear();
    juce::MidiBuffer notes (chordNoteOns());
    rig.manager->processBlock (primed, notes);
    ASSERT_GT (peakOf (primed), 0.01f);

    juce::WaitableEvent locked, blockDone;
    std::atomic<bool> releasedBeforeBlockEnded { false };

    std::thread other ([&] {
        const juce::ScopedLock sl (rig.forwarder.getLock());
        locked.signal();
        // Holds the lock until the block has returned (or gives up at the hang
        // limit, which would mean the block waited for the lock).
        releasedBeforeBlockEnded = ! blockDone.wait (hangLimitMs);
    });

    ASSERT_TRUE (locked.wait (hangLimitMs)) << "the locking thread hung";
    juce::AudioBuffer<float> audio (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.5f, 512);
    juce::MidiBuffer midi (chordNoteOns());
    rig.manager->processBlock (audio, midi);
    blockDone.signal();
    other.join();

    EXPECT_FALSE (releasedBeforeBlockEnded.load()) << "the block hung waiting for the lock";
    EXPECT_EQ (peakOf (audio), 0.0f);
    EXPECT_GT (peakOf (rig.render ({})), 0.01f); // the next block renders again
}

TEST (HostManager, SwappingWhileTheAudioThreadRendersIsSafe)
{
    HostManagerRig rig;
    const auto fixture = describePlugin (getFixtureFile (false), false);
    rig.manager->getKnownPlugins().addType (fixture);
    ASSERT_TRUE (rig.manager->selectKnownPlugin (createIdentifierString (fixture)));

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        while (! stop)
        {
            juce::MidiBuffer midi (chordNoteOns());
            rig.manager->processBlock (buffer, midi);
            ++blocks;
        }
    });

    using T = HostType;
    const HostType types[] = { T::internalSynth, T::internalSynth, T::hostedPlugin, T::internalSynth,
                               T::silence, T::hostedPlugin, T::hostedPlugin, T::internalSynth };

    for (int round = 0; round < 3; ++round)
        for (auto type : types)
            rig.manager->setHostType (type, false);

    while (blocks.load() < 100)
        std::this_thread::yield();

    stop = true;
    audio.join();
    EXPECT_EQ (rig.manager->getHostType(), HostType::internalSynth);
}

TEST (HostManager, NonRealtimeReachesOnlyAHostedInstance)
{
    HostManagerRig rig;
    ASSERT_TRUE (rig.hostPlugin (describePlugin (getFixtureFile (false), false)));
    rig.manager->setNonRealtime (true);
    rig.render ({});
    EXPECT_TRUE (rig.forwarder.getInstance()->isNonRealtime());
    rig.manager->setNonRealtime (false);
    rig.render ({});
    EXPECT_FALSE (rig.forwarder.getInstance()->isNonRealtime());
}
