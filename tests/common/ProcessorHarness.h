#pragma once

#include "common/ChordNotes.h"
#include "common/FifteenNoteChords.h"
#include "common/MidiLines.h"
#include "engine/VeltroChordsProcessor.h"

#include <algorithm>
#include <string>
#include <vector>

/** A processor driven as a host would: chords stored through the live table and
    the namer, MIDI in, the block's MIDI out as readable lines
    ("sample kind channel data...").
*/
struct ProcessorHarness
{
    static constexpr int blockSize = 512;

    ProcessorHarness()
    {
        processor.prepareToPlay (48000.0, blockSize);
    }

    ChordTable& live() { return processor.state.chords.getLive(); }
    PerformanceState& performance() { return processor.state.params.performance; }

    /** Stores a chord in a slot as an edit would. */
    void setChord (int slot, std::vector<int> notes) { storeChord (live(), slot, notes); }

    void setMode (int mode)
    {
        processor.state.params.mode->setMode (mode);
    }

    void setBendRangeIndex (int index)
    {
        processor.state.params.bendRange->setIndex (index);
    }

    static void setNormalised (juce::AudioProcessorParameter& p, float value)
    {
        p.setValueNotifyingHost (value);
    }

    struct Event
    {
        int sample;
        juce::MidiMessage message;
    };

    static juce::MidiMessage on (int note, int velocity = 100, int channel = 1)
    {
        return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
    }

    static juce::MidiMessage off (int note, int channel = 1)
    {
        return juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0);
    }

    static juce::MidiMessage wheel (int value, int channel = 1)
    {
        return juce::MidiMessage::pitchWheel (channel, value);
    }

    static juce::MidiMessage pedal (bool down, int channel = 1)
    {
        return juce::MidiMessage::controllerEvent (channel, 64, down ? 127 : 0);
    }

    /** Runs one block and returns its MIDI output as lines. */
    std::vector<std::string> run (const std::vector<Event>& events = {}, int numSamples = blockSize)
    {
        juce::MidiBuffer midi;

        for (auto& e : events)
            midi.addEvent (e.message, e.sample);

        juce::AudioBuffer<float> audio (2, numSamples);
        processor.processBlock (audio, midi);
        lastOutput = midi;
        return describeMidi (midi);
    }

    /** The output lines without the bend-range announcement. */
    static std::vector<std::string> withoutAnnouncement (std::vector<std::string> lines)
    {
        std::vector<std::string> result;

        for (auto& l : lines)
            if (l.find (" cc 1 100 ") == std::string::npos && l.find (" cc 1 101 ") == std::string::npos && l.find (" cc 1 6 ") == std::string::npos && l.find (" cc 1 38 ") == std::string::npos)
                result.push_back (l);

        return result;
    }

    /** Lines of one kind only ("on", "off", "pb", "cc"). */
    static std::vector<std::string> only (const std::vector<std::string>& lines, const std::string& kind)
    {
        std::vector<std::string> result;

        for (auto& l : lines)
            if (l.find (" " + kind + " ") != std::string::npos)
                result.push_back (l);

        return result;
    }

    using Events = std::vector<Event>;

    /** Stores a 15-note chord in every slot. */
    void storeFifteenNoteChords() { ::storeFifteenNoteChords (live()); }

    /** Adds a wheel event every 16 samples, sweeping within 4000 of the centre
        (no no-return glide reaches its end and cuts the script short).
    */
    static void addWheelSweep (Events& events, int numSamples, int phase)
    {
        for (int s = 0; s < numSamples; s += 16)
            events.push_back ({ s, wheel (4192 + (phase * 977 + s * 61) % 8000) });
    }

    /** A few blocks that start, bend, re-target, sustain and release 15-note
        chords (FIXED, VELTRO) or play, capture, collect and glide (REAL TIME),
        with a wheel event every 16 samples.
    */
    static std::vector<Events> glideScript (int mode, int numSamples)
    {
        std::vector<Events> blocks;

        if (mode == 3)
        {
            Events play, collect, release;

            for (int i = 0; i < 10; ++i)
                play.push_back ({ 0, on (48 + i) });

            play.push_back ({ 1, pedal (true) });

            for (int i = 0; i < 12; ++i)
                collect.push_back ({ 0, on (62 + i) });

            for (int i = 0; i < 10; ++i)
                collect.push_back ({ 1, off (48 + i) });

            release.push_back ({ 0, pedal (false) });

            for (int i = 0; i < 12; ++i)
                release.push_back ({ 1, off (62 + i) });

            blocks = { play, collect, {}, {}, release };
        }
        else
        {
            blocks = { { { 0, on (36) } },
                       {},
                       { { 0, on (38) }, { 8, on (36, 90) } },
                       { { 0, off (38) }, { 1, pedal (true) }, { 2, off (36) } },
                       { { 0, pedal (false) } } };
        }

        for (size_t b = 0; b < blocks.size(); ++b)
        {
            addWheelSweep (blocks[b], numSamples, (int) b);
            std::stable_sort (blocks[b].begin(), blocks[b].end(), [] (auto& x, auto& y) { return x.sample < y.sample; });
        }

        return blocks;
    }

    VeltroChordsProcessor processor;
    juce::MidiBuffer lastOutput;
};
