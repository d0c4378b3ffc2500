#include "common/ChordNotes.h"
#include "common/MessagePump.h"
#include "common/StateBlocks.h"
#include "engine/VeltroChordsProcessor.h"
#include "foundation/PresetTestKit.h"

#include <thread>

// The state as hosts save and restore it from threads other than the message
// thread (on Linux every host call is one of those).
using PresetTestKit::TempRoots;

namespace
{
using StateBlocks::blockOf;
using StateBlocks::treeOf;

juce::MemoryBlock saveHere (VeltroChordsProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

/** Saved from another thread while the message thread runs its queue (idle) or not (busy). */
juce::MemoryBlock saveElsewhere (VeltroChordsProcessor& p, bool messageThreadBusy = false)
{
    juce::MemoryBlock block;
    const auto job = [&] { p.getStateInformation (block); };

    if (messageThreadBusy)
        MessagePump::runElsewhereWhileBusy (job);
    else
        MessagePump::runElsewhere (job);

    return block;
}

void restoreElsewhere (VeltroChordsProcessor& p, const juce::MemoryBlock& block, bool messageThreadBusy = false)
{
    const auto job = [&] {
        juce::MemoryBlock transient (block);
        p.setStateInformation (transient.getData(), (int) transient.getSize());
        transient.fillWith (0); // the caller may free its data once the call returns
    };

    if (messageThreadBusy)
        MessagePump::runElsewhereWhileBusy (job);
    else
        MessagePump::runElsewhere (job);
}

juce::String paramValue (const juce::ValueTree& state, const juce::String& name)
{
    for (const auto& param : state.getChildWithName ("Params"))
        if (param["Name"].toString() == name)
            return param["Value"].toString();

    return {};
}

int keyboardIndexIn (const juce::ValueTree& state)
{
    return (int) state.getChildWithName ("currentEditorKeyboardIdx")["value"];
}

/** The note numbers of a slot's chord in a saved state tree. */
std::vector<int> savedNotesOf (const juce::ValueTree& state, int slot)
{
    std::vector<int> notes;
    const auto chordNotes = state.getChildWithName ("VeltroChordsPreset").getChildWithName ("ChordNoteList").getChild (slot);

    for (const auto& note : chordNotes.getChildWithName ("chord"))
        notes.push_back ((int) note["number"]);

    return notes;
}

bool sameContent (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return treeOf (a).isEquivalentTo (treeOf (b));
}

void setChord (VeltroChordsProcessor& p, int slot, std::vector<int> notes)
{
    p.state.chords.getLive().slotAt (slot).setNotes (notes);
    p.state.chords.getLive().notifyChanged (true);
}

/** A block from another instance whose state differs in every part a host keeps. */
juce::MemoryBlock editedState()
{
    VeltroChordsProcessor source;
    source.state.currentEditorKeyboardIdx.set (5);
    source.state.helpTrayVisiblity = false;
    source.state.params.mode->setMode (2);
    source.state.params.triggerVelocity->setValueNotifyingHost (0.7f);
    source.state.noLastBend.toggleForCurrentMode();
    setChord (source, 2, { 50, 53, 57, 60 });
    return saveHere (source);
}

/** Lets a host thread wait for the message thread as long as a hang would
    take: where a test keeps that thread running, it always answers, however
    busy the machine. Tests of a busy message thread set short waits themselves.
*/
void waitForAnswers (VeltroChordsProcessor& p)
{
    p.savedState.setLongestWaitMs (hangLimitMs);
}

struct SavedStateTest : public TempRoots
{
    SavedStateTest() { waitForAnswers (processor); }

    juce::File userSoundFolder() const { return userRoot.getChildFile ("Presets/Sound/User"); }

    VeltroChordsProcessor processor;
};
} // namespace

TEST_F (SavedStateTest, AnyThreadGetsTheSameStateAsTheMessageThread)
{
    processor.state.currentEditorKeyboardIdx.set (4);
    const auto here = saveHere (processor);
    ASSERT_EQ (treeOf (here).getType().toString(), "VeltroChordsState");

    EXPECT_EQ (saveElsewhere (processor), here);

    // Nothing changed since: no message thread is needed for it.
    EXPECT_EQ (saveElsewhere (processor, true), here);
    EXPECT_EQ (processor.savedState.getFallbackCount(), 0);
}

TEST_F (SavedStateTest, AParameterChangeIsInTheNextSaveEvenWhileTheMessageThreadIsBusy)
{
    const auto before = treeOf (saveHere (processor));

    // A host moves "Mode" and saves at once, both from its own thread.
    juce::MemoryBlock block;
    MessagePump::runElsewhereWhileBusy ([&] {
        processor.state.params.mode->setValueNotifyingHost (1.0f);
        processor.getStateInformation (block);
    });

    EXPECT_EQ (paramValue (before, "Mode"), "Fixed");
    EXPECT_EQ (paramValue (treeOf (block), "Mode"), "Real Time");
    EXPECT_EQ (processor.savedState.getFallbackCount(), 0);
}

TEST_F (SavedStateTest, EveryOtherChangeIsInTheNextSaveFromAnyThread)
{
    /** A change made on the message thread, and the part of the saved tree it shows in. */
    struct Change
    {
        const char* what;
        std::function<void (VeltroChordsProcessor&)> make;
        const char* child;
    };

    const Change changes[] = {
        { "chord edit", [] (auto& p) { setChord (p, 0, { 60, 64, 67 }); }, "VeltroChordsPreset" },
        { "per-mode switch", [] (auto& p) { p.state.noReturnBend.toggleForCurrentMode(); }, "noReturnBend" },
        { "learned chord", [] (auto& p) {
             p.state.chords.getLive().slotAt (1).setNotes ({ 40, 47 });
             p.savedState.markChanged(); },
          "VeltroChordsPreset" },
        { "restored state", [] (auto& p) {
             auto tree = treeOf (saveHere (p));
             tree.getChildWithName ("currentEditorKeyboardIdx").setProperty ("value", 6, nullptr);
             const auto block = blockOf (tree);
             p.setStateInformation (block.getData(), (int) block.getSize()); },
          "currentEditorKeyboardIdx" },
        { "edited slot", [] (auto& p) { p.state.currentEditorKeyboardIdx.set (3); }, "currentEditorKeyboardIdx" },
        { "chord preset saved as", [this] (auto& p) { ASSERT_TRUE (p.state.chordPreset.saveToFile (userChordFolder().getChildFile ("My Pad.VCCPreset").getFullPathName())); },
          "VeltroChordsPreset" },
        { "sound preset saved as", [this] (auto& p) { ASSERT_TRUE (p.state.soundPreset->saveToFile (userSoundFolder().getChildFile ("Warm.VCSPreset").getFullPathName())); },
          "VeltroChordsSoundPreset" },
        { "sound source switched", [] (auto& p) { p.hostManager.setHostType (HostType::silence, false); },
          "VeltroChordsSoundPreset" },
    };

    for (auto& change : changes)
    {
        const auto before = treeOf (saveElsewhere (processor)).getChildWithName (change.child).createCopy();
        change.make (processor);
        const auto after = treeOf (saveElsewhere (processor)).getChildWithName (change.child);

        EXPECT_FALSE (after.isEquivalentTo (before)) << change.what;
        EXPECT_TRUE (after.isEquivalentTo (treeOf (saveHere (processor)).getChildWithName (change.child))) << change.what;
    }

    EXPECT_EQ (processor.savedState.getFallbackCount(), 0);
}

TEST_F (SavedStateTest, ChangesMadeWhileTheHostRendersOfflineOrHasSuspendedThePluginAreSavedToo)
{
    // The host is not told of changes in these states; the next save must hold them all the same.
    for (auto offline : { true, false })
    {
        VeltroChordsProcessor p;
        waitForAnswers (p);
        p.setNonRealtime (offline);
        p.suspendProcessing (! offline);
        saveElsewhere (p);

        p.hostManager.setHostType (HostType::silence, false);
        p.state.noLastBend.toggleForCurrentMode();
        const auto saved = treeOf (saveElsewhere (p));

        EXPECT_EQ ((int) saved.getChildWithName ("VeltroChordsSoundPreset").getChildWithName ("hostManager")["hostType"], 1) << offline;
        EXPECT_TRUE ((bool) saved.getChildWithName ("noLastBend")["noLastBend1"]) << offline;
        EXPECT_TRUE (saved.isEquivalentTo (treeOf (saveHere (p)))) << offline;
        EXPECT_EQ (p.savedState.getFallbackCount(), 0);
    }
}

TEST_F (SavedStateTest, ASoundSourceSwitchAloneIsSavedWhileTheHostRendersOfflineOrHasSuspendedThePlugin)
{
    // The host hears of no change then: each swap, with nothing else changed
    // beside it, must still be in the next save. An instrument that cannot be
    // created leaves silence, which is a swap too.
    MPEPluginDescription missing;
    missing.name = "Gone Synth";
    missing.pluginFormatName = "VST3";
    missing.fileOrIdentifier = userRoot.getChildFile ("Gone Synth.vst3").getFullPathName();
    missing.uniqueId = 0x12345678;
    missing.isInstrument = true;
    missing.doesSupportMPE = true;

    for (auto offline : { true, false })
    {
        VeltroChordsProcessor p;
        juce::StringArray alerts;
        p.hostManager.setAlertFunction ([&] (const juce::String& title, const juce::String&, std::function<void()>) { alerts.add (title); });
        p.setNonRealtime (offline);
        p.suspendProcessing (! offline);

        const std::pair<HostType, HostType> swaps[] = {
            { HostType::silence, HostType::silence },
            { HostType::internalSynth, HostType::internalSynth },
            { HostType::hostedPlugin, HostType::silence },
        };

        for (auto [asked, sounding] : swaps)
        {
            if (asked == HostType::hostedPlugin)
                p.hostManager.setSelectedDescription (missing);

            saveElsewhere (p);
            p.hostManager.setHostType (asked, false);
            ASSERT_EQ (p.hostManager.getHostType(), sounding);

            const auto saved = treeOf (saveElsewhere (p));
            const auto what = juce::String (offline ? "offline" : "suspended") + ", switched to " + juce::String (toSavedNumber (asked));

            EXPECT_EQ ((int) saved.getChildWithName ("VeltroChordsSoundPreset").getChildWithName ("hostManager")["hostType"], toSavedNumber (sounding)) << what;
            EXPECT_TRUE (saved.isEquivalentTo (treeOf (saveHere (p)))) << what;
        }

        EXPECT_EQ (alerts, juce::StringArray ("Couldn't create plugin"));
        EXPECT_EQ (p.savedState.getFallbackCount(), 0);
    }
}

TEST_F (SavedStateTest, ABusyMessageThreadCostsAtMostTheLongestWaitThenTheLastCopyWithLiveParameters)
{
    processor.savedState.setLongestWaitMs (50);
    const auto before = saveHere (processor);

    setChord (processor, 0, { 60, 64, 67 });
    processor.state.params.mode->setMode (3);

    const auto requests = processor.savedState.getCaptureRequestCount();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto block = saveElsewhere (processor, true);
    const auto waited = juce::Time::getMillisecondCounterHiRes() - start;

    // It asked once and waited once, to the end of the longest wait.
    EXPECT_GE (waited, 45.0);
    EXPECT_EQ (processor.savedState.getCaptureRequestCount(), requests + 1);
    EXPECT_EQ (processor.savedState.getExpiredWaitCount(), 1);
    EXPECT_EQ (processor.savedState.getFallbackCount(), 1);

    // The last copy, but with the parameters as they are now.
    auto expected = treeOf (before);
    EXPECT_EQ (paramValue (treeOf (block), "Mode"), "Real Time");
    EXPECT_TRUE (treeOf (block).getChildWithName ("VeltroChordsPreset").isEquivalentTo (expected.getChildWithName ("VeltroChordsPreset")));

    // Once the message thread answers, the change is there.
    EXPECT_TRUE (treeOf (saveElsewhere (processor)).getChildWithName ("VeltroChordsPreset").toXmlString().contains ("\"67\""));
    EXPECT_EQ (processor.savedState.getFallbackCount(), 1);
}

TEST_F (SavedStateTest, ARestoreFromAnotherThreadIsInEffectWhenItReturns)
{
    const auto given = editedState();
    restoreElsewhere (processor, given);

    EXPECT_EQ (processor.state.params.mode->getCurrentValue(), 2);
    EXPECT_EQ (processor.state.currentEditorKeyboardIdx.get(), 5);
    EXPECT_FALSE (processor.state.helpTrayVisiblity);
    EXPECT_EQ (processor.state.chords.getLive().slotAt (2).notes.size(), 4u);
    EXPECT_TRUE (sameContent (saveElsewhere (processor), given));
    EXPECT_TRUE (sameContent (saveHere (processor), given));
}

TEST_F (SavedStateTest, EditsAfterARestoreAreKeptThroughEverySaveFromEitherThread)
{
    /** What the musician changes after each restore: a chord, the edited slot, a switch. */
    struct Edits
    {
        std::vector<int> chord;
        int slot;
    };

    const Edits rounds[] = { { { 48, 55, 63 }, 6 }, { { 41, 45, 48, 52 }, 2 } };
    const auto given = editedState(); // slot 2 holds 50 53 57 60, slot 5 is edited, VELTRO

    for (auto restoreElsewhereToo : { false, true })
    {
        VeltroChordsProcessor p;
        waitForAnswers (p);

        for (auto& edits : rounds)
        {
            if (restoreElsewhereToo)
                restoreElsewhere (p, given);
            else
                p.setStateInformation (given.getData(), (int) given.getSize());

            setChord (p, 2, edits.chord);
            p.state.currentEditorKeyboardIdx.set (edits.slot);
            p.state.noReturnBend.toggleForCurrentMode();
            const auto noReturn = p.state.noReturnBend.get (2);
            ASSERT_FALSE (noReturn) << "the restored switch was on";

            for (int save = 1; save <= 3; ++save)
            {
                for (auto fromHostThread : { true, false })
                {
                    const auto saved = treeOf (fromHostThread ? saveElsewhere (p) : saveHere (p));
                    const auto what = juce::String (restoreElsewhereToo ? "restored elsewhere" : "restored here") + ", save " + juce::String (save) + (fromHostThread ? " from a host thread" : " here");

                    EXPECT_EQ (savedNotesOf (saved, 2), edits.chord) << what;
                    EXPECT_EQ (keyboardIndexIn (saved), edits.slot) << what;
                    EXPECT_EQ ((bool) saved.getChildWithName ("noReturnBend")["noReturnBend2"], noReturn) << what;

                    // Nothing in the running plug-in snaps back to the restored state.
                    EXPECT_EQ (noteNumbersOf (p.state.chords.getLive().slotAt (2).notes), edits.chord) << what;
                    EXPECT_EQ (p.state.currentEditorKeyboardIdx.get(), edits.slot) << what;
                    EXPECT_EQ (p.state.noReturnBend.get (2), noReturn) << what;
                }
            }
        }

        EXPECT_EQ (p.savedState.getFallbackCount(), 0);
    }
}

TEST_F (SavedStateTest, ARestoreFromAHostThreadReturnsOnceLoadedAfterAskingForOneCapture)
{
    const auto given = editedState();
    const auto requests = processor.savedState.getCaptureRequestCount();

    restoreElsewhere (processor, given);

    EXPECT_EQ (processor.state.currentEditorKeyboardIdx.get(), 5);
    EXPECT_EQ (processor.savedState.getExpiredWaitCount(), 0);
    EXPECT_EQ (processor.savedState.getCaptureRequestCount(), requests + 1);

    // With the message thread busy it waits once, asking once, then returns;
    // the message thread loads the state when it gets to it.
    processor.savedState.setLongestWaitMs (30);
    auto tree = treeOf (given);
    tree.getChildWithName ("currentEditorKeyboardIdx").setProperty ("value", 1, nullptr);
    restoreElsewhere (processor, blockOf (tree), true);

    EXPECT_EQ (processor.savedState.getExpiredWaitCount(), 1);
    EXPECT_EQ (processor.savedState.getCaptureRequestCount(), requests + 2);

    MessagePump::runPending();
    EXPECT_EQ (processor.state.currentEditorKeyboardIdx.get(), 1);
    EXPECT_EQ (processor.savedState.getCaptureRequestCount(), requests + 2);
}

TEST_F (SavedStateTest, WhileTheMessageThreadIsBusyTheRestoredBlockStandsInUntilItIsLoaded)
{
    processor.savedState.setLongestWaitMs (50);
    const auto given = editedState();
    restoreElsewhere (processor, given, true);

    // The parameters at once; the rest waits for the message thread.
    EXPECT_EQ (processor.state.params.mode->getCurrentValue(), 2);
    EXPECT_EQ (processor.state.currentEditorKeyboardIdx.get(), 0);
    EXPECT_TRUE (sameContent (saveElsewhere (processor, true), given));

    // A host automating a parameter meanwhile keeps its value through the load.
    MessagePump::runElsewhereWhileBusy ([&] { processor.state.params.mode->setValueNotifyingHost (1.0f); });

    MessagePump::runUntil ([&] { return processor.state.currentEditorKeyboardIdx.get() == 5; });
    EXPECT_EQ (processor.state.currentEditorKeyboardIdx.get(), 5);
    EXPECT_EQ (processor.state.params.mode->getCurrentValue(), 3);

    auto expected = treeOf (given);
    expected.getChildWithName ("Params").getChildWithProperty ("Name", "Mode").setProperty ("Value", "Real Time", nullptr);
    EXPECT_TRUE (treeOf (saveElsewhere (processor)).isEquivalentTo (expected));
    EXPECT_EQ (processor.savedState.getFallbackCount(), 0);
}

TEST_F (SavedStateTest, RestoresWaitingForABusyMessageThreadAreLoadedInTheirOrder)
{
    processor.savedState.setLongestWaitMs (20);
    auto tree = treeOf (saveHere (processor));

    for (int index : { 3, 7, 1 })
    {
        tree.getChildWithName ("currentEditorKeyboardIdx").setProperty ("value", index, nullptr);
        restoreElsewhere (processor, blockOf (tree), true);
        EXPECT_EQ (keyboardIndexIn (treeOf (saveElsewhere (processor, true))), index);
    }

    MessagePump::runUntil ([&] { return processor.state.currentEditorKeyboardIdx.get() == 1; });
    EXPECT_EQ (processor.state.currentEditorKeyboardIdx.get(), 1);
    EXPECT_EQ (keyboardIndexIn (treeOf (saveElsewhere (processor))), 1);
}

TEST_F (SavedStateTest, BlocksThatAreNotStatesChangeNothingFromAnyThread)
{
    processor.state.currentEditorKeyboardIdx.set (3);
    const auto before = saveHere (processor);
    const char junk[] = "VC2!\x05\0\0\0<abc";

    for (auto busy : { false, true })
    {
        MessagePump::runElsewhere ([&] {
            processor.setStateInformation (junk, (int) sizeof (junk));
            processor.setStateInformation (nullptr, 20);
            processor.setStateInformation (junk, 0);
        });

        EXPECT_EQ (saveElsewhere (processor, busy), before);
    }

    processor.setStateInformation (junk, (int) sizeof (junk));
    EXPECT_EQ (processor.state.currentEditorKeyboardIdx.get(), 3);
    EXPECT_EQ (saveHere (processor), before);
}

TEST_F (SavedStateTest, ARestoreLeftWaitingDoesNotOutliveTheProcessor)
{
    const auto given = editedState();

    {
        VeltroChordsProcessor doomed;
        doomed.savedState.setLongestWaitMs (10);
        restoreElsewhere (doomed, given, true);
    }

    // The posted load finds the processor gone and does nothing.
    MessagePump::runPending();
    SUCCEED();
}

TEST_F (SavedStateTest, BuiltOnAnotherThreadItHasItsFirstStateWithoutTheMessageThread)
{
    // Hosts construct plug-ins on threads of their own: the state is used there
    // before anyone else can reach it, and the first copy is taken then.
    std::unique_ptr<VeltroChordsProcessor> built;
    MessagePump::runElsewhereWhileBusy ([&] { built = std::make_unique<VeltroChordsProcessor>(); });

    const auto block = saveElsewhere (*built, true);
    EXPECT_EQ (treeOf (block).getType().toString(), "VeltroChordsState");
    EXPECT_EQ (built->savedState.getFallbackCount(), 0);
    EXPECT_TRUE (sameContent (block, saveHere (processor)));
}

TEST (ProcessorStateUse, OnlyTheMessageThreadOrAnExclusiveUserMayUseTheState)
{
    ProcessorState state (nullptr);
    EXPECT_TRUE (state.isUsableHere());

    std::thread ([&] {
        EXPECT_FALSE (state.isUsableHere());
        const ProcessorState::ExclusiveUse building (state);
        EXPECT_TRUE (state.isUsableHere());
    }).join();

    std::thread ([&] { EXPECT_FALSE (state.isUsableHere()); }).join();
}
