/*
 * Tests a forwarding processor that passes audio and MIDI on to a swappable instance. It should
 * prepare an instance installed before any prepare with default settings and report that
 * instance's latency through its owner. It should fit the instance's channels to the host buffer
 * and stay silent rather than wait when its lock is held or the block is longer than prepared.
 * Each test sets the owner, prepares, then installs an instance, keeping a raw pointer to inspect
 * what the instance saw after ownership moved into the forwarder. A last test checks which bus
 * layouts the base processor accepts.
 */
#include "foundation/audio/ForwardingProcessor.h"
#include "foundation/audio/ProcessorBase.h"

#include <gtest/gtest.h>
#include <thread>

using Zel::Audio::ForwardingProcessor;
using Zel::Audio::ProcessorBase;

namespace
{
/** Writes a constant into every channel it has; records how it was prepared. */
struct ConstantSource : public ProcessorBase
{
    // The latency is set through the base processor so the forwarder can read it from the
    // instance; the latency test passes 256 and expects the owner to report the same.
    ConstantSource (int latency = 0)
    {
        setLatencySamples (latency);
    }

    void prepareToPlay (double rate, int block) override
    {
        preparedRate = rate;
        preparedBlock = block;
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        // The counter is raised before MIDI is recorded, so each entry carries the 1-based number
        // of the block that delivered it; "1:0 Note on ..." means the first rendered block,
        // position 0.
        ++blocks;

        for (const auto metadata : midi)
            received.add (juce::String (blocks) + ":" + juce::String (metadata.samplePosition) + " " + metadata.getMessage().getDescription());

        // Every channel it is given gets 0.5, so a test reading 0.5 marks a channel the instance
        // wrote and 0 marks one the forwarder cleared.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, buffer.getNumSamples());
    }

    // Still passes the flag to the base, so isNonRealtime on the instance reflects the last call
    // as well as being counted.
    void setNonRealtime (bool flag) noexcept override
    {
        juce::AudioProcessor::setNonRealtime (flag);
        ++nonRealtimeCalls;
    }

    double preparedRate = 0;
    int preparedBlock = 0;
    int blocks = 0;
    juce::StringArray received; // "block:position message"
    int nonRealtimeCalls = 0;
};

// A bare base processor whose reported latency the tests read back.
struct Owner : public ProcessorBase
{
};

/** An instrument with one output channel only (as many VST2 synthesisers have): a ramp. */
struct MonoSource : public ProcessorBase
{
    // A single enabled mono output bus, and no input.
    MonoSource()
        : ProcessorBase (BusesProperties().withOutput ("Output", juce::AudioChannelSet::mono(), true))
    {
    }

    // Only a mono main output is accepted, so the instance keeps exactly one channel, which the
    // mono test asserts before relying on it.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::mono();
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // A ramp of i / n: in a 128-sample block sample 64 is 0.5. Every sample differs, so a
        // channel copied from it can be checked sample by sample.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, (float) i / (float) buffer.getNumSamples());
    }
};

// Largest magnitude over every channel; 0 for a buffer with no channels.
float peak (const juce::AudioBuffer<float>& b)
{
    float p = 0;

    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        p = juce::jmax (p, b.getMagnitude (ch, 0, b.getNumSamples()));

    return p;
}
}

TEST (ForwardingProcessor, InstanceInstalledBeforeTheFirstPrepareGetsTheDefaults)
{
    Owner owner;
    ForwardingProcessor forwarder;
    forwarder.setOwner (&owner);

    auto source = std::make_unique<ConstantSource>();
    auto* raw = source.get();
    forwarder.setInstance (std::move (source), nullptr);

    // No prepareToPlay was called, so these are the values the forwarder itself supplies on
    // installation.
    EXPECT_EQ (raw->preparedRate, 44100.0);
    EXPECT_EQ (raw->preparedBlock, 2048);
}

TEST (ForwardingProcessor, OwnerReportsTheInstanceLatencyAndZeroWithout)
{
    Owner owner;
    ForwardingProcessor forwarder;
    forwarder.setOwner (&owner);
    forwarder.prepareToPlay (48000.0, 256);

    int removed = 0, installed = 0;
    Zel::Events::ScopedCallback onRemoved, onInstalled;
    onRemoved.callback = [&] { ++removed; };
    onInstalled.callback = [&] { ++installed; };
    forwarder.instanceRemoved.add (onRemoved);
    forwarder.instanceInstalled.add (onInstalled);

    // Installing fires instanceInstalled once and passes the instance's 256 samples of latency to
    // the owner.
    forwarder.setInstance (std::make_unique<ConstantSource> (256), nullptr);
    EXPECT_EQ (owner.getLatencySamples(), 256);
    EXPECT_EQ (installed, 1);

    // Installing null removes the instance: instanceRemoved fires and the owner's latency falls
    // back to 0.
    forwarder.setInstance (nullptr, nullptr);
    EXPECT_EQ (owner.getLatencySamples(), 0);
    EXPECT_EQ (removed, 1);
    EXPECT_FALSE (forwarder.hasInstance());
}

TEST (ForwardingProcessor, CopiesCommonChannelsAndClearsTheRest)
{
    Owner owner;
    ForwardingProcessor forwarder;
    forwarder.setOwner (&owner);
    forwarder.prepareToPlay (48000.0, 128);
    forwarder.setInstance (std::make_unique<ConstantSource>(), nullptr);

    juce::MidiBuffer midi;
    // The instance has two output channels (the base's default, checked below), so channels 0 and
    // 1 should turn from 0.9 to 0.5 and channels 2 and 3 be cleared to 0.
    juce::AudioBuffer<float> wide (4, 128);
    wide.clear();

    for (int ch = 0; ch < 4; ++ch)
        juce::FloatVectorOperations::fill (wide.getWritePointer (ch), 0.9f, 128);

    forwarder.processBlock (wide, midi);
    EXPECT_FLOAT_EQ (wide.getMagnitude (0, 0, 128), 0.5f);
    EXPECT_FLOAT_EQ (wide.getMagnitude (1, 0, 128), 0.5f);
    EXPECT_FLOAT_EQ (wide.getMagnitude (2, 0, 128), 0.0f);
    EXPECT_FLOAT_EQ (wide.getMagnitude (3, 0, 128), 0.0f);

    // A one-channel, 64-sample block, shorter than the prepared 128, is still rendered.
    juce::AudioBuffer<float> mono (1, 64);
    mono.clear();
    forwarder.processBlock (mono, midi);
    EXPECT_FLOAT_EQ (mono.getMagnitude (0, 0, 64), 0.5f);
}

TEST (ForwardingProcessor, MonoInstrumentIsHeardInEveryHostChannel)
{
    Owner owner;
    ForwardingProcessor forwarder;
    forwarder.setOwner (&owner);
    forwarder.prepareToPlay (48000.0, 128);
    forwarder.setInstance (std::make_unique<MonoSource>(), nullptr);
    // Guards the premise: without a one-channel instance the loop would not test spreading mono
    // output.
    ASSERT_EQ (forwarder.getInstance()->getTotalNumOutputChannels(), 1);

    juce::MidiBuffer midi;

    for (const auto hostChannels : { 1, 2, 3 })
    {
        SCOPED_TRACE (hostChannels);
        juce::AudioBuffer<float> audio (hostChannels, 128);
        audio.clear();
        forwarder.processBlock (audio, midi);

        // With 1, 2 or 3 host channels every channel must hold the ramp, not just channel 0.
        for (int ch = 0; ch < hostChannels; ++ch)
            for (int i = 0; i < 128; ++i)
                ASSERT_FLOAT_EQ (audio.getSample (ch, i), (float) i / 128.0f) << "channel " << ch << ", sample " << i;
    }
}

// The MIDI of a busy block is not lost: it reaches the instrument first in
// the next block, ahead of that block's own (a note released while the lock
// was busy and struck again right after ends and starts in that order).
TEST (ForwardingProcessor, BusyLockGivesOneSilentBlockThenRendersAgainWithTheHeldMidiFirst)
{
    Owner owner;
    ForwardingProcessor forwarder;
    forwarder.setOwner (&owner);
    forwarder.prepareToPlay (48000.0, 64);
    auto source = std::make_unique<ConstantSource>();
    auto* instrument = source.get();
    forwarder.setInstance (std::move (source), nullptr);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 40);
    juce::AudioBuffer<float> audio (2, 64);

    std::atomic<bool> held { false }, release { false };
    std::thread other ([&] {
        // The other thread takes the forwarder's lock and keeps it until release is set; held
        // tells the test thread the lock is taken.
        const juce::ScopedLock sl (forwarder.getLock());
        held = true;

        while (! release)
            std::this_thread::yield();
    });

    // Waiting for held makes sure the processBlock below finds the lock busy rather than racing
    // for it.
    while (! held)
        std::this_thread::yield();

    // Channel 0 is filled with 0.7 so a peak of 0 proves the busy block was cleared and not left
    // holding the input.
    juce::FloatVectorOperations::fill (audio.getWritePointer (0), 0.7f, 64);
    forwarder.processBlock (audio, midi);
    EXPECT_EQ (peak (audio), 0.0f);
    // The block's MIDI is taken out of the host buffer and kept, and the instrument is not called.
    EXPECT_EQ (midi.getNumEvents(), 0) << "taken in, nothing given out";
    EXPECT_EQ (instrument->blocks, 0);

    // A host that flags offline rendering on the audio thread must not wait either.
    forwarder.setNonRealtime (true);

    release = true;
    other.join();

    // In the next block the held note on and note off arrive at position 0 ahead of this block's
    // own note on at 10.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 10);
    forwarder.processBlock (audio, midi);
    EXPECT_FLOAT_EQ (peak (audio), 0.5f);
    EXPECT_TRUE (forwarder.getInstance()->isNonRealtime());
    EXPECT_EQ (instrument->received.joinIntoString (" | "),
               "1:0 Note on C3 Velocity 127 Channel 1 | 1:0 Note off C3 Velocity 0 Channel 1 | 1:10 Note on C3 Velocity 127 Channel 1");

    // Held once only.
    midi.clear();
    // With empty MIDI the count stays at 3, so held events are delivered only once.
    forwarder.processBlock (audio, midi);
    EXPECT_EQ (instrument->received.size(), 3);
}

TEST (ForwardingProcessor, BlockLongerThanPreparedIsSilentAndWritesNothingOutside)
{
    Owner owner;
    ForwardingProcessor forwarder;
    forwarder.setOwner (&owner);
    forwarder.prepareToPlay (48000.0, 32);
    auto source = std::make_unique<ConstantSource>();
    auto* raw = source.get();
    forwarder.setInstance (std::move (source), nullptr);

    juce::MidiBuffer midi;
    // 4096 samples exceed the prepared 32: the instance must not be called and every channel must
    // read 0.
    juce::AudioBuffer<float> audio (2, 4096);
    forwarder.processBlock (audio, midi);

    EXPECT_EQ (peak (audio), 0.0f);
    EXPECT_EQ (raw->blocks, 0);
}

TEST (ProcessorBase, BusLayouts)
{
    // A default-constructed base processor with its own buses.
    ProcessorBase base;
    using Set = juce::AudioChannelSet;

    struct Case
    {
        Set in, out;
        bool supported;
    };

    // Mono or stereo input to stereo output and mono to mono are accepted; stereo to mono and a
    // disabled input are refused.
    for (auto c : { Case { Set::mono(), Set::stereo(), true },
                    Case { Set::stereo(), Set::stereo(), true },
                    Case { Set::mono(), Set::mono(), true },
                    Case { Set::stereo(), Set::mono(), false },
                    Case { Set::disabled(), Set::stereo(), false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (base.isBusesLayoutSupported (layout), c.supported) << c.in.getDescription() << " -> " << c.out.getDescription();
    }

    EXPECT_EQ (base.getName(), "Veltro Chords");
    // The default has no input bus and two output channels.
    EXPECT_EQ (base.getBusCount (true), 0);
    EXPECT_EQ (base.getTotalNumOutputChannels(), 2);
}
