/*
 * Builds the objects a plug-in processor owns around a HostManager and wires them together in the
 * constructor. The dummy parameter and forwarding slots are added to the owner, the forwarder and
 * the listener are attached, and then the manager is created and prepared at 48 kHz with
 * 512-sample blocks. PlainInstrument supplies an in-process instrument whose parameters can be
 * marked non-automatable. render and selectAndHost drive the manager the way a test does.
 */
#pragma once

#include "HostingTestHelpers.h"

#include "foundation/audio/ProcessorBase.h"

#include <algorithm>
#include <initializer_list>

/** A plain in-process instrument: numParameters parameters "P1", "P2"...,
    of which those listed in fixed are not automatable (by default 40, the
    first 5 not automatable, like the fixture instrument).
*/
struct PlainInstrument : public Zel::Audio::ProcessorBase
{
    /* The ID uses the zero-based index and the name is one-based, so index 0 becomes ID "p0" and
       name "P1". Each parameter ranges from 0 to 1 with a default of 0.5. */
    struct Param : public juce::AudioParameterFloat
    {
        Param (int i, bool automatable)
            : juce::AudioParameterFloat (juce::ParameterID ("p" + juce::String (i), 1), "P" + juce::String (i + 1), 0.0f, 1.0f, 0.5f)
            , canAutomate (automatable)
        {
        }
        /* Returns the flag fixed at construction, so a host sees exactly the automatable set the
           owning instrument chose. */
        bool isAutomatable() const override { return canAutomate; }
        const bool canAutomate;
    };

    /* Index i is non-automatable when it appears in fixed. Entries in fixed at or beyond
       numParameters have no effect, and duplicates change nothing. */
    PlainInstrument (int numParameters, std::initializer_list<int> fixed)
    {
        for (int i = 0; i < numParameters; ++i)
            addParameter (new Param (i, std::find (fixed.begin(), fixed.end(), i) == fixed.end()));
    }

    /* Forty parameters with indices 0 to 4 fixed, so P1 to P5 are not automatable. */
    PlainInstrument()
        : PlainInstrument (40, { 0, 1, 2, 3, 4 })
    {
    }
};

/** The parts that the plug-in processor owns around a host manager. */
struct HostRig
{
    /* The manager is built only after the owner holds the dummy parameter and the slots and the
       forwarder knows its owner. It is prepared before pumpMessages runs. */
    HostRig()
    {
        dummyHolder.addTo (owner);
        createForwardingParameters (slots, owner);
        forwarder.setOwner (&owner);
        owner.addListener (&host);
        synth.enableLegacyMode (48, juce::Range<int> (1, 17));
        manager = std::make_unique<HostManager> (owner, forwarder, synth, dummyHolder, slots, listFile.getFile());
        /* Each alert is kept in alerts as "title: message" so that tests can inspect it. */
        manager->setAlertFunction ([this] (const juce::String& title, const juce::String& message) { alerts.add (title + ": " + message); });
        manager->prepareToPlay (48000.0, 512);
        pumpMessages();
    }

    /* Resetting manager here destroys it before removeListener runs. As the last member it would
       otherwise be destroyed only after this body. */
    ~HostRig()
    {
        manager.reset();
        owner.removeListener (&host);
    }

    /* The buffer is two channels and cleared, so it holds only what processBlock writes. The MIDI
       is copied, which leaves the caller's buffer unchanged. */
    juce::AudioBuffer<float> render (const juce::MidiBuffer& in, int numSamples = 512)
    {
        juce::AudioBuffer<float> audio (2, numSamples);
        audio.clear();
        juce::MidiBuffer midi (in);
        manager->processBlock (audio, midi);
        return audio;
    }

    /* Returns false if the identifier is not selectable from the known list, or if setHostType
       does not end on hostedPlugin. */
    bool selectAndHost (const MPEPluginDescription& d)
    {
        manager->getKnownPlugins().addType (d);

        if (! manager->selectKnownPlugin (createIdentifierString (d)))
            return false;

        manager->setHostType (HostType::hostedPlugin, true);
        return manager->getHostType() == HostType::hostedPlugin;
    }

    /* Declared first, so it outlives every other member. The manager receives its path as the list
       file. */
    juce::TemporaryFile listFile { ".settings" };
    Zel::Audio::ProcessorBase owner;
    Zel::Audio::ParamHolder<juce::AudioParameterBool> dummyHolder { new juce::AudioParameterBool (juce::ParameterID ("dummy", 1), "Save State Change", false) };
    ForwardingSlots slots;
    Zel::Audio::TestSynth synth;
    Zel::Audio::ForwardingProcessor forwarder;
    HostListener host;
    juce::StringArray alerts;
    std::unique_ptr<HostManager> manager;
};
