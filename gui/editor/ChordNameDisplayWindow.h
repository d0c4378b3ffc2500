#pragma once

#include "gui/editor/ChordDisplayModel.h"
#include "gui/editor/ChordNameDisplayComp.h"
#include "gui/toolkit/LockedLabel.h"
#include "gui/toolkit/ValueWatcher.h"

/** The strip above the bend display: the names of the bend-down target, the
    current chord and the bend-up target, each after an icon in its slot's
    colour (a downward arrow, a house, an upward arrow), and the "Sustain"
    lamp, which follows the chord engine's pedal flag by its own watcher.

    The names change only through the components' setText (the main panel
    hands them over after each refresh). Message thread only.
*/
class ChordNameDisplayWindow : public juce::Component
{
public:
    /** The model must outlive the window. */
    explicit ChordNameDisplayWindow (ChordDisplayModel& model);
    ~ChordNameDisplayWindow() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    ChordNameDisplayComp& getDownNameComp() noexcept { return downNameComp; }
    ChordNameDisplayComp& getCurrentNameComp() noexcept { return currentNameComp; }
    ChordNameDisplayComp& getUpNameComp() noexcept { return upNameComp; }
    const LockedLabel& getSustainLamp() const noexcept { return sustainLamp; }

    /** Where the three icons are drawn (local coordinates), after the last resize. */
    juce::Rectangle<float> getDownArrowBounds() const { return downArrow.getBounds(); }
    juce::Rectangle<float> getHouseBounds() const { return house.getBounds(); }
    juce::Rectangle<float> getUpArrowBounds() const { return upArrow.getBounds(); }

private:
    ChordDisplayModel* model;
    ChordNameDisplayComp downNameComp, upNameComp, currentNameComp;
    LockedLabel sustainLamp;
    juce::Path upArrow, house, downArrow;

    // Shows the lamp exactly while the pedal is down, from its first change on.
    ValueWatcher<bool> pedalWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordNameDisplayWindow)
};
