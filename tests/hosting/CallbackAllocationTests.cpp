#include "HostingTestHelpers.h"
#include "common/AllocationCounter.h"
#include "foundation/audio/ProcessorBase.h"

#include <gtest/gtest.h>
#include <thread>

// What a hosted instance calls on its audio thread (parameter and state
// reports, learning) must not allocate: it only stores atomics and posts a
// message that exists already.
namespace
{
struct Instrument : public Zel::Audio::ProcessorBase
{
    Instrument()
    {
        for (int i = 0; i < 8; ++i)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID ("p" + juce::String (i), 1), "P" + juce::String (i), 0.0f, 1.0f, 0.5f));
    }
};

/** The rig with an in-process instrument installed in the forwarder. */
struct Rig : public HostManagerRig
{
    Rig()
    {
        forwarder.setInstance (std::make_unique<Instrument>(), manager.get());
        runPending();
    }

    ~Rig() { manager->setHostType (HostType::silence, false); }
};
} // namespace

TEST (HostedInstanceCallbacks, ReportsAndLearningAllocateNothing)
{
    Rig rig;
    auto* instance = rig.forwarder.getInstance();
    const auto change = juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true);

    for (int round = 0; round < 3; ++round)
    {
        long count = -1;

        // As the instance's audio thread would report.
        std::thread audio ([&] {
            const AllocationCounter scope;
            rig.manager->audioProcessorChanged (instance, change);           // a state report
            rig.manager->audioProcessorParameterChanged (instance, 3, 0.2f); // an unlinked parameter
            rig.slots.learnSlot = round;
            rig.manager->audioProcessorParameterChanged (instance, 4 + round, 0.2f); // learning
            count = scope.getCount();
        });

        audio.join();
        EXPECT_EQ (count, 0) << "round " << round;
        EXPECT_TRUE (runUntil ([&] { return rig.slots.slots[(size_t) round]->getLinkedIndex() == 4 + round; }));
    }
}

TEST (HostedInstanceCallbacks, ALinkedParameterPassesChangesOnWithoutAllocating)
{
    juce::AudioParameterFloat instrumentParameter (juce::ParameterID ("cut", 1), "Cutoff", 0.0f, 1.0f, 0.5f);
    ForwardingParameter slot (0);
    slot.setLinkedParameter (&instrumentParameter);

    long count = 0;

    {
        const AllocationCounter scope;
        instrumentParameter.beginChangeGesture();
        instrumentParameter.setValueNotifyingHost (0.8f);
        instrumentParameter.endChangeGesture();
        slot.setValue (0.3f);
        slot.getValue();
        count = scope.getCount();
    }

    EXPECT_EQ (count, 0);
    EXPECT_NEAR (instrumentParameter.get(), 0.3f, 1.0e-6);
    slot.setLinkedParameter (nullptr);
}
