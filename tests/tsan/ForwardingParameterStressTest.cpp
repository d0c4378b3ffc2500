/*
 * Two forwarding parameters sit in a ForwardingSlots table. Three instrument parameters change
 * values and gestures on their own thread, while a host thread calls the forwarding parameters'
 * getters and setValue. The main thread meanwhile keeps relinking slots with linkSlot and
 * sometimes unlinks one. A counting listener on the first forwarding parameter shows whether an
 * instrument report ever reached the host. Both worker threads stop on one shared flag, and every
 * link is cleared before the listener is removed.
 */
#include "common/HangLimit.h"
#include "hosting/ForwardingParameter.h"
#include "hosting/ForwardingSlots.h"

#include <gtest/gtest.h>
#include <thread>

// Under ThreadSanitizer: the host reads and sets a forwarding parameter and the
// instrument reports changes and gestures from other threads while the message
// thread links and unlinks it.
namespace
{
// The counters are atomic because the callbacks can arrive on threads other than the one that
// reads them at the end.
struct Host : public juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool) override { ++gestures; }
    std::atomic<int> values { 0 }, gestures { 0 };
};
} // namespace

TEST (ForwardingParameterStress, LinkingRacesWithHostCallsAndInstrumentReports)
{
    std::vector<std::unique_ptr<juce::AudioParameterFloat>> instrument;

    for (int i = 0; i < 3; ++i)
        instrument.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("p" + juce::String (i), 1),
                                                                           "P" + juce::String (i), 0.0f, 1.0f, 0.5f));

    ForwardingSlots slots;
    std::vector<std::unique_ptr<ForwardingParameter>> owned;

    for (int i = 0; i < 2; ++i)
    {
        owned.push_back (std::make_unique<ForwardingParameter> (i));
        // The slots hold plain pointers, and the owned vector keeps each parameter alive for the
        // whole test.
        slots.slots[(size_t) i] = owned.back().get();
    }

    Host host;
    owned[0]->addListener (&host);
    std::atomic<bool> stop { false };

    std::thread hostThread ([&] {
        for (int i = 0; ! stop; ++i)
        {
            owned[0]->setValue ((float) (i % 10) / 10.0f);
            owned[0]->getValue();
            owned[0]->getName (30);
            owned[1]->getText (0.5f, 3);
            owned[1]->getLinkedIndex();
        }
    });

    std::thread instrumentThread ([&] {
        for (int i = 0; ! stop; ++i)
        {
            auto& p = *instrument[(size_t) (i % 3)];
            p.beginChangeGesture();
            p.setValueNotifyingHost ((float) (i % 7) / 7.0f);
            p.endChangeGesture();
        }
    });

    int round = 0;

    const auto linkRound = [&] {
        // The round picks both: round % 3 chooses the instrument parameter and round % 2 the slot.
        // For example, round 4 links instrument 1 into slot 0.
        ForwardingParameter::linkSlot (slots, instrument[(size_t) (round % 3)].get(), round % 2);

        // Every fifth round unlinks the parameter it has just linked. For example, round 5 links
        // instrument 2 into slot 1 and then clears slot 1's link again.
        if (round % 5 == 0)
            owned[(size_t) (round % 2)]->setLinkedParameter (nullptr);

        ++round;
    };

    // A fixed number of rounds runs first, whether or not a report has come through yet.
    while (round < 3000)
        linkRound();

    // However the machine shares its time, the linking goes on until a report
    // has come through it.
    const auto reported = pollUntil ([&] {
        linkRound();
        return host.values.load() > 0;
    });

    stop = true;
    hostThread.join();
    instrumentThread.join();

    // Every forwarding parameter is unlinked before the listener is removed and the vectors are
    // destroyed, so none still points at an instrument parameter.
    for (auto& p : owned)
        p->setLinkedParameter (nullptr);

    owned[0]->removeListener (&host);
    EXPECT_TRUE (reported) << "no report came through a linked parameter: a hang";
}
