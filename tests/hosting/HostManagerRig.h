#pragma once

#include "common/MessagePump.h"
#include "hosting/HostManager.h"
#include "foundation/audio/ProcessorBase.h"
#include "foundation/serializing/Reflector.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The rig's tests run the message queue by hand.
using MessagePump::runPending;
using MessagePump::runUntil;

/** Counts what the host of a processor is told. */
struct HostListener : public juce::AudioProcessorListener
{
    static constexpr int numCounted = 64;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        ++parameterChanges;
        lastParameter = index;

        if (index >= 0 && index < numCounted)
            ++changesPerParameter[(size_t) index];
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
    {
        ++displayUpdates;
        lastDetails = d;
    }

    /** How often the host was told of a change of this parameter. */
    int changesOf (int index) const { return changesPerParameter[(size_t) index].load(); }

    std::atomic<int> parameterChanges { 0 }, displayUpdates { 0 };
    std::atomic<int> lastParameter { -1 };
    std::array<std::atomic<int>, numCounted> changesPerParameter {};
    ChangeDetails lastDetails;
};

/** A host manager with the parts that the plug-in processor owns around it:
    an owner processor holding the "dummy" parameter and the 32 forwarding
    parameters, the test synthesiser (legacy MPE, 48 semitones), the
    forwarding processor and a known-plug-in list file of its own. What the
    owner's host is told is counted in host; alerts and scan questions are
    recorded instead of shown. Message thread.
*/
struct HostManagerRig
{
    explicit HostManagerRig (int blockSize = 512, double sampleRate = 48000.0)
    {
        dummyHolder.addTo (owner);
        createForwardingParameters (slots, owner);
        forwarder.setOwner (&owner);
        owner.addListener (&host);
        synth.enableLegacyMode (48, juce::Range<int> (1, 17));
        manager = std::make_unique<HostManager> (owner, forwarder, synth, dummyHolder, slots, listFile.getFile());
        manager->setAlertFunction ([this] (const juce::String& title, const juce::String& message, std::function<void()> seen) {
            alerts.add (title + ": " + message);
            alertSeen = std::move (seen);
        });
        manager->setQuestionFunction ([this] (const juce::String& title, const juce::String& message, std::function<void (bool)> answer) {
            questions.add (title + "|" + message);
            pendingAnswer = std::move (answer);
        });
        manager->prepareToPlay (sampleRate, blockSize);
        runPending();
    }

    ~HostManagerRig()
    {
        manager.reset();
        owner.removeListener (&host);
    }

    /** Adds the instrument to the list, selects it and hosts it; true when it runs. */
    bool hostPlugin (const MPEPluginDescription& d, bool fromMenu = true)
    {
        manager->getKnownPlugins().addType (d);

        if (! manager->selectKnownPlugin (createIdentifierString (d)))
            return false;

        manager->setHostType (HostType::hostedPlugin, fromMenu);
        return manager->getHostType() == HostType::hostedPlugin;
    }

    /** One block of the sound source; the MIDI it gives out goes to midiOut when given. */
    juce::AudioBuffer<float> render (const juce::MidiBuffer& in, int numSamples = 512, juce::MidiBuffer* midiOut = nullptr)
    {
        juce::AudioBuffer<float> audio (2, numSamples);
        audio.clear();
        juce::MidiBuffer midi (in);
        manager->processBlock (audio, midi);

        if (midiOut != nullptr)
            midiOut->swapWith (midi);

        return audio;
    }

    /** The host manager's part of a sound, as the host-saved state (or a preset file) has it. */
    juce::ValueTree save (bool asFile = false)
    {
        manager->setReflectingPresetFile (asFile);
        Zel::Serializing::TreeSaver saver ("hostManager");
        manager->reflect (saver);
        return saver.tree;
    }

    void load (const juce::ValueTree& tree, bool asFile = false)
    {
        manager->setReflectingPresetFile (asFile);
        Zel::Serializing::TreeLoader loader (tree);
        manager->reflect (loader);
    }

    juce::AudioProcessor* instance() const { return forwarder.getInstance(); }
    int linkOf (int slot) const { return slots.slots[(size_t) slot]->getLinkedIndex(); }
    bool dummy() const { return dummyHolder->get(); }

    /** How often "dummy" (the owner's first parameter) was toggled towards the host. */
    int dummyToggles() const { return host.changesOf (0); }

    juce::TemporaryFile listFile { ".settings" };
    Zel::Audio::ProcessorBase owner;
    Zel::Audio::ParamHolder<juce::AudioParameterBool> dummyHolder { new juce::AudioParameterBool (juce::ParameterID ("dummy", 1), "Save State Change", false) };
    ForwardingSlots slots;
    Zel::Audio::TestSynth synth;
    Zel::Audio::ForwardingProcessor forwarder;
    HostListener host;
    juce::StringArray alerts, questions;
    std::function<void (bool)> pendingAnswer;
    std::function<void()> alertSeen; ///< dismisses the last alert
    std::unique_ptr<HostManager> manager;
};
