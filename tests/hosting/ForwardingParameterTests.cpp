/*
 * Tests ForwardingParameter, a host-facing parameter slot that can be linked to one of an
 * instrument's parameters. Unlinked, it answers with a numbered generic name and neutral values.
 * Linked, it shows the instrument parameter's name and value, passes host sets through, and relays
 * the instrument's changes and gestures to its own listeners. HostSide and Instrument count what a
 * host and an owner processor are told. CountingParameter and BlockingParameter stand in for
 * instrument parameters that count sets or stall reads. The threaded tests check that no lock is
 * held across calls into the instrument, and that relinking races safely with a reading thread.
 */
#include "common/HangLimit.h"
#include "common/QtractorProjectText.h"
#include "hosting/ForwardingParameter.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
/** Counts what a host would be told about one parameter. */
struct HostSide : public juce::AudioProcessorParameter::Listener
{
    // Each reported value is counted and the last one kept, so a test can tell one notification
    // from two and see what was sent.
    void parameterValueChanged (int, float v) override
    {
        ++values;
        lastValue = v;
    }
    // Begins and ends are counted apart so the tests can check how nested instrument gestures are
    // mirrored.
    void parameterGestureChanged (int, bool starting) override { starting ? ++begins : ++ends; }

    int values = 0, begins = 0, ends = 0;
    // Starts outside the 0..1 range, so a listener that was never told a value cannot pass for one
    // that was.
    float lastValue = -1.0f;
};

/** An instrument with a few float parameters, and a listener that counts the
    owner's updateHostDisplay calls.
*/
struct Instrument : public juce::AudioProcessor, public juce::AudioProcessorListener
{
    Instrument()
    {
        // Three parameters, "Cutoff 0" to "Cutoff 2", each ranging over 0..1 with default 0.2;
        // their positions 0 to 2 are what a linked slot reports as its linked index.
        for (int i = 0; i < 3; ++i)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID ("p" + juce::String (i), 1),
                                                         "Cutoff " + juce::String (i), 0.0f, 1.0f, 0.2f));
        // The instrument listens to itself, so when it serves as a slot's owner its display-update
        // notifications land in displayUpdates.
        addListener (this);
    }

    ~Instrument() override { removeListener (this); }

    juce::AudioProcessorParameter* param (int i) { return getParameters()[i]; }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    // Only display updates are counted; parameter changes are ignored here.
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override { ++displayUpdates; }

    const juce::String getName() const override { return "I"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    int displayUpdates = 0;
};
} // namespace

TEST (ForwardingParameter, UnlinkedNamesAndNeutralAnswers)
{
    struct Case
    {
        int slot;
        int maxLength;
        const char* name;
    };
    // The name is "Synth Param" followed by slot + 1, cut to maxLength characters: slot 31 gives
    // "Synth Param 32", a limit of 8 keeps "Synth Pa", and a limit of 0 gives an empty name.
    const Case cases[] = { { 0, 100, "Synth Param 1" }, { 31, 100, "Synth Param 32" }, { 0, 8, "Synth Pa" }, { 4, 0, "" } };

    for (auto& c : cases)
        EXPECT_EQ (ForwardingParameter (c.slot).getName (c.maxLength), juce::String (c.name));

    ForwardingParameter p (3);
    EXPECT_FLOAT_EQ (p.getDefaultValue(), 0.5f);
    // The step count expected unlinked is the largest int.
    EXPECT_EQ (p.getNumSteps(), 0x7fffffff);
    EXPECT_FALSE (p.isDiscrete());
    EXPECT_FALSE (p.isBoolean());
    EXPECT_FALSE (p.isMetaParameter());
    EXPECT_FALSE (p.isOrientationInverted());
    EXPECT_TRUE (p.isAutomatable());
    EXPECT_TRUE (p.getLabel().isEmpty());
    EXPECT_EQ (p.getCategory(), juce::AudioProcessorParameter::genericParameter);
    EXPECT_EQ (p.getVersionHint(), 1);
    // -1 is the answer for a slot with no link.
    EXPECT_EQ (p.getLinkedIndex(), -1);
}

TEST (ForwardingParameter, TextsLinkedOrNot)
{
    Instrument instrument;
    ForwardingParameter p (0);

    // The same texts are expected whether linked or not: a length of 2 gives "0.25" and a length
    // of 0 gives seven decimals.
    for (int linked = 0; linked < 2; ++linked)
    {
        if (linked == 1)
            p.setLinkedParameter (instrument.param (0));

        EXPECT_EQ (p.getText (0.25f, 2), "0.25");
        EXPECT_EQ (p.getText (0.25f, 0), "0.2500000");
    }

    p.setLinkedParameter (nullptr);
    // Text values are clamped into 0..1: "1.7" gives 1 and "-3" gives 0.
    EXPECT_FLOAT_EQ (p.getValueForText ("1.7"), 1.0f);
    EXPECT_FLOAT_EQ (p.getValueForText ("-3"), 0.0f);
    EXPECT_FLOAT_EQ (p.getValueForText ("0.4"), 0.4f);
}

TEST (ForwardingParameter, LinkingShowsTheInstrumentParameterAndTellsTheHost)
{
    Instrument instrument, owner;
    ForwardingParameter p (0);
    HostSide host;
    p.addListener (&host);
    int changes = 0;
    p.onChange = [&changes] { ++changes; };
    // The owner is set before linking so the link's display update reaches owner.displayUpdates.
    p.owner = &owner;

    // The instrument value is changed before linking, so the slot's 0.7 can only have come from
    // the instrument.
    instrument.param (1)->setValue (0.7f);
    // One link yields exactly one of each: a listener value change carrying 0.7, one owner display
    // update and one onChange call.
    p.setLinkedParameter (instrument.param (1));

    EXPECT_EQ (p.getName (100), "Cutoff 1");
    EXPECT_FLOAT_EQ (p.getValue(), 0.7f);
    EXPECT_EQ (host.values, 1);
    EXPECT_FLOAT_EQ (host.lastValue, 0.7f);
    EXPECT_EQ (owner.displayUpdates, 1);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (p.getLinkedIndex(), 1);

    // The host's changes reach the instrument.
    p.setValue (0.1f);
    // A host set on the slot passes through to the linked parameter.
    EXPECT_FLOAT_EQ (instrument.param (1)->getValue(), 0.1f);

    // Unlinked, the slot keeps its last value and its own name.
    p.setLinkedParameter (nullptr);
    EXPECT_EQ (p.getName (100), "Synth Param 1");
    // Unlinking keeps 0.1, the value last set through the link, rather than resetting to the
    // default.
    EXPECT_FLOAT_EQ (p.getValue(), 0.1f);
    EXPECT_EQ (owner.displayUpdates, 2);
    EXPECT_EQ (changes, 2);

    // Unlinking a slot that is not linked still tells the host and calls onChange.
    p.setLinkedParameter (nullptr);
    // Each setLinkedParameter call here thus counts one display update and one onChange, whether
    // or not it changed anything.
    EXPECT_EQ (owner.displayUpdates, 3);
    EXPECT_EQ (changes, 3);
    // host is destroyed before p, so it is taken off p's listener list first.
    p.removeListener (&host);
}

TEST (ForwardingParameter, AnInstrumentChangeReachesTheHostExactlyOnce)
{
    Instrument instrument;
    ForwardingParameter p (0);
    // Linking happens before the listener is added, so the link's own notification is not among
    // the counts.
    p.setLinkedParameter (instrument.param (0));
    HostSide host;
    p.addListener (&host);

    // A change made on the instrument side reaches the host once and leaves the instrument at 0.3.
    instrument.param (0)->setValueNotifyingHost (0.3f);
    EXPECT_EQ (host.values, 1);
    EXPECT_NEAR (host.lastValue, 0.3f, 1.0e-6);
    EXPECT_NEAR (instrument.param (0)->getValue(), 0.3f, 1.0e-6);

    // After unlinking, the instrument's changes no longer reach the host.
    p.setLinkedParameter (nullptr);
    // Baseline taken after the unlink's own notification, so only the later instrument change is
    // measured.
    const auto before = host.values;
    instrument.param (0)->setValueNotifyingHost (0.9f);
    EXPECT_EQ (host.values, before);
    p.removeListener (&host);
}

TEST (ForwardingParameter, GesturesAreMirroredAndAnOpenOneEndsOnUnlink)
{
    Instrument instrument;
    ForwardingParameter p (0);
    p.setLinkedParameter (instrument.param (2));
    HostSide host;
    p.addListener (&host);

    // Two nested begins from the instrument give the host one begin, and the two matching ends
    // give one end.
    instrument.param (2)->beginChangeGesture();
    instrument.param (2)->beginChangeGesture();
    EXPECT_EQ (host.begins, 1);
    instrument.param (2)->endChangeGesture();
    instrument.param (2)->endChangeGesture();
    EXPECT_EQ (host.ends, 1);

    // A gesture still open when the slot is unlinked is closed towards the host, so begins and
    // ends stay paired at two each.
    instrument.param (2)->beginChangeGesture();
    p.setLinkedParameter (nullptr);
    EXPECT_EQ (host.begins, 2);
    EXPECT_EQ (host.ends, 2);
    p.removeListener (&host);
}

TEST (ForwardingParameter, LinkSlotKeepsOneSlotPerInstrumentParameter)
{
    Instrument instrument;
    ForwardingParameter a (0), b (1);
    ForwardingParameter* slots[] = { &a, &b };
    int changesOfB = 0;
    b.onChange = [&changesOfB] { ++changesOfB; };

    // Linking parameter 0 into slot 1 takes it away from slot 0, which falls back to its own name
    // and reports no link.
    ForwardingParameter::linkSlot (slots, 2, instrument.param (0), 0);
    ForwardingParameter::linkSlot (slots, 2, instrument.param (0), 1);
    EXPECT_FALSE (a.isLinked());
    EXPECT_EQ (a.getName (100), "Synth Param 1");
    EXPECT_EQ (b.getLinkedIndex(), 0);
    // Slot b changed once; slot a's loss of its link is not counted here, since only b has an
    // onChange.
    EXPECT_EQ (changesOfB, 1);

    // The same parameter again: nothing at all.
    ForwardingParameter::linkSlot (slots, 2, instrument.param (0), 1);
    EXPECT_EQ (changesOfB, 1);

    // Out-of-range slots are ignored.
    ForwardingParameter::linkSlot (slots, 2, instrument.param (1), 2);
    ForwardingParameter::linkSlot (slots, 2, instrument.param (1), -1);
    EXPECT_EQ (b.getLinkedIndex(), 0);
}

namespace
{
/** An instrument parameter that counts every set, as an instrument that
    changes its sound on any set (even to the value it holds) would notice.
*/
struct CountingParameter : public juce::AudioProcessorParameter
{
    // Every set is counted, even one that stores the value already held.
    float getValue() const override { return value; }
    void setValue (float v) override
    {
        value = v;
        ++sets;
    }
    float getDefaultValue() const override { return 0.5f; }
    juce::String getName (int) const override { return "Resonance"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.5f; }

    float value = 0.5f;
    int sets = 0;
};
} // namespace

// A host that reopens a project sets every value again from its own file,
// after the state has given the instrument its exact values: those that come
// back as the instrument holds them, as near as the file's text keeps them,
// do not reach the instrument; every change does.
TEST (ForwardingParameter, AValueTheInstrumentHoldsIsNotSetAgain)
{
    // Each case holds a value, sends a value from the host and says whether it must reach the
    // instrument. throughQtractorProjectText round-trips a value through the project's text form;
    // such values and exact repeats must be ignored. Differences of 2e-6 and 1e-5 must pass, so
    // the tolerance lies between the text rounding error and 2e-6.
    struct Case
    {
        float held;
        float fromHost;
        bool reachesInstrument;
    };
    const Case cases[] = {
        { 5.0f / 19.0f, throughQtractorProjectText (5.0f / 19.0f), false },
        { 0.75f, 0.75f, false },
        { 1.0f / 3.0f, throughQtractorProjectText (1.0f / 3.0f), false },
        { 0.0123456789f, throughQtractorProjectText (0.0123456789f), false },
        { 0.5f, 0.1f, true },
        { 0.5f, 0.5f + 2.0e-6f, true },
        { 0.0f, 1.0e-5f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.held, 9) + " set to " + juce::String (c.fromHost, 9));
        CountingParameter instrumentParameter;
        instrumentParameter.value = c.held;
        ForwardingParameter p (0);
        p.setLinkedParameter (&instrumentParameter);
        // Sets made while linking are not counted; only the host's set below is.
        instrumentParameter.sets = 0;

        p.setValue (c.fromHost);

        EXPECT_EQ (instrumentParameter.sets, c.reachesInstrument ? 1 : 0);
        EXPECT_FLOAT_EQ (instrumentParameter.value, c.reachesInstrument ? c.fromHost : c.held);
        // The slot is unlinked before this iteration's instrument parameter goes out of scope.
        p.setLinkedParameter (nullptr);
    }
}

namespace
{
/** A parameter whose reads wait for a lock that the test holds, as a hosted
    instance's parameter waits for the instance's own lock.
*/
struct BlockingParameter : public juce::AudioProcessorParameter
{
    void setValue (float) override {}
    float getDefaultValue() const override { return 0.5f; }
    juce::String getName (int) const override { return "Blocking"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.5f; }

    // With blockReads set, it first signals that a reader is inside, then waits for instanceLock,
    // which the test holds, before returning 0.5.
    float getValue() const override
    {
        if (blockReads)
        {
            inside.signal();
            const juce::ScopedLock sl (instanceLock);
        }

        return 0.5f;
    }

    // Atomic because the test thread sets it while the reader thread reads it.
    std::atomic<bool> blockReads { false };
    // Mutable so the const getValue can signal it.
    mutable juce::WaitableEvent inside;
    juce::CriticalSection instanceLock;
};
} // namespace

TEST (ForwardingParameter, NoCallIntoTheInstrumentHoldsTheLinkLock)
{
    BlockingParameter instrumentParameter;
    ForwardingParameter p (0);
    p.setLinkedParameter (&instrumentParameter);
    // Blocking is switched on only after linking, so any reads the link makes do not stall.
    instrumentParameter.blockReads = true;

    float readValue = -1.0f;

    {
        // While this lock is held, the reader thread stays stuck inside the instrument's getValue.
        const juce::ScopedLock holdInstance (instrumentParameter.instanceLock);
        std::thread reader ([&] { readValue = p.getValue(); });
        // Waits at most hangLimitMs, so a reader that never arrives fails the test instead of
        // hanging it.
        ASSERT_TRUE (instrumentParameter.inside.wait (hangLimitMs)) << "the reader hung before reaching the instrument";

        // The reader is inside the instrument; the slot must still answer.
        EXPECT_TRUE (p.getText (0.5f, 1).isNotEmpty());
        // Both answers come while the reader is stuck in the instrument, so neither can be waiting
        // on a lock the reader holds across that call.
        EXPECT_EQ (p.getLinkedIndex(), instrumentParameter.getParameterIndex());

        // Releases instanceLock for the rest of the scope so the reader can finish and be joined;
        // the ScopedLock then exits as usual.
        const juce::ScopedUnlock letGo (instrumentParameter.instanceLock);
        reader.join();
    }

    EXPECT_FLOAT_EQ (readValue, 0.5f);
    instrumentParameter.blockReads = false;
    p.setLinkedParameter (nullptr);
}

TEST (ForwardingParameter, UnlinkWaitsForCallsInsideTheOldParameter)
{
    Instrument instrument;
    ForwardingParameter p (0);
    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };

    // Reads value and name without pause while the main thread relinks, so reads and relinks
    // overlap.
    std::thread host ([&] {
        while (! stop)
        {
            p.getValue();
            p.getName (20);
            ++reads;
        }
    });

    // At least 2000 relinks, and more until the reader has done 500 reads. Even steps link
    // parameter i % 3 (i = 0, 2, 4 give 0, 2, 1) and odd steps unlink.
    for (int i = 0; i < 2000 || reads.load() < 500; ++i)
        p.setLinkedParameter (i % 2 == 0 ? instrument.param (i % 3) : nullptr);

    // The slot ends unlinked before the reader stops.
    p.setLinkedParameter (nullptr);

    stop = true;
    host.join();
    EXPECT_GT (reads.load(), 0);
    EXPECT_FALSE (p.isLinked());
}
