#pragma once

#include "engine/VeltroChordsProcessor.h"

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
    void setChord (int slot, std::vector<int> notes)
    {
        if (notes.empty())
            live().slotAt (slot).clearNotes();
        else
            live().slotAt (slot).setNotes (notes);

        live().notifyChanged (true);
    }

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
        return describe (midi);
    }

    static std::string describe (const juce::MidiMessageMetadata& meta)
    {
        const auto* d = meta.data;
        const int channel = (d[0] & 0x0f) + 1;
        const auto pos = std::to_string (meta.samplePosition) + " ";
        const auto ch = std::to_string (channel);

        switch (d[0] & 0xf0)
        {
            case 0x90: return pos + "on " + ch + " " + std::to_string (d[1]) + " " + std::to_string (d[2]);
            case 0x80: return pos + "off " + ch + " " + std::to_string (d[1]) + " " + std::to_string (d[2]);
            case 0xb0: return pos + "cc " + ch + " " + std::to_string (d[1]) + " " + std::to_string (d[2]);
            case 0xe0: return pos + "pb " + ch + " " + std::to_string (d[1] + 128 * d[2]);
            default: return pos + "other";
        }
    }

    static std::vector<std::string> describe (const juce::MidiBuffer& midi)
    {
        std::vector<std::string> lines;

        for (const auto meta : midi)
            lines.push_back (describe (meta));

        return lines;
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

    VeltroChordsProcessor processor;
    juce::MidiBuffer lastOutput;
};
