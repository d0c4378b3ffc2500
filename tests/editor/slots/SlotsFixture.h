#pragma once

#include "editor/EditorTestHelpers.h"
#include "common/ChordNotes.h"
#include "engine/VeltroChordsProcessor.h"
#include "gui/editor/slots/ChordHoldersWindow.h"

#include <gtest/gtest.h>

/** A row of chord slots over a real processor, with a hand-stepped wheel. */
struct SlotsFixture : public ::testing::Test
{
    SlotsFixture()
    {
        store (1, { 62, 65, 69 });
        store (2, { 60, 64, 67 });
        store (3, { 53, 57, 60, 64 });
        row = std::make_unique<ChordHoldersWindow> (&edited, table, learn, params, model, wheel, &showNames);
        row->setSize (744, 92);
        wheel.setSize (25, 204);
        EditorTest::dispatchPendingMessages();
    }

    void store (int slot, std::vector<int> notes) { storeChord (table, slot, notes); }

    std::vector<int> notesOf (int slot) const
    {
        return noteNumbersOf (table.slotAt (slot).notes);
    }

    void setMode (int mode)
    {
        params.mode->setMode (mode);
        model.refresh();
        row->updateRealTimeLayout();
        EditorTest::tick();
    }

    ChordHolderComp& holder (int slot) { return row->getHolder (slot); }

    /** A mouse event on a slot's face, at a point of the face (the centre by default). */
    juce::MouseEvent onFace (int slot, std::optional<juce::Point<float>> at = {},
                             juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        // The centre as the click velocity sees it: (r, r) with r half the face's width.
        auto& face = holder (slot).getHitBox();
        const auto r = (float) juce::roundToInt ((float) face.getWidth() / 2.0f);
        return EditorTest::mouseAt (face, at.value_or (juce::Point<float> { r, r }), mods);
    }

    void press (int slot, std::optional<juce::Point<float>> at = {}) { holder (slot).mouseDown (onFace (slot, at)); }
    void release (int slot) { holder (slot).mouseUp (onFace (slot)); }

    void click (int slot, std::optional<juce::Point<float>> at = {})
    {
        press (slot, at);
        release (slot);
    }

    juce::AudioParameterBool& trigger (int slot) { return *params.chordTrigger[(size_t) slot].getParameter(); }

    /** Plays one block of MIDI through the processor, as the host would, and
        lets the views see what the engine published.
    */
    void playBlock (std::initializer_list<juce::MidiMessage> messages)
    {
        if (! prepared)
            processor.prepareToPlay (48000.0, 512);

        prepared = true;
        juce::MidiBuffer midi;
        int sample = 0;

        for (auto& m : messages)
            midi.addEvent (m, sample++);

        juce::AudioBuffer<float> audio (2, 512);
        processor.processBlock (audio, midi);
        model.refresh();
        EditorTest::tick();
    }

    VeltroChordsProcessor processor;
    ChordTable& table = processor.state.chords.getLive();
    EditedSlot& edited = processor.state.currentEditorKeyboardIdx;
    LearnState& learn = processor.learn;
    Parameters& params = processor.state.params;
    PerformanceState& performance = params.performance;
    ChordDisplayModel model { &params, &table, &processor.engine.getPedalDownFlag() };
    bool showNames = true;
    VC::PhysicalPitchWheel wheel { performance.guiDrivesBend, params.pitchBend, VC::PhysicalPitchWheel::Smoothing::manual };
    std::unique_ptr<ChordHoldersWindow> row;
    bool prepared = false;
};
