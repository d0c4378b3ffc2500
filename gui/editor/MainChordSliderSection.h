#pragma once

#include "gui/editor/ChordNameDisplayWindow.h"
#include "gui/editor/TriggeredNotesSliderDisplay.h"
#include "gui/toolkit/Palette.h"
#include "gui/toolkit/ValueWatcher.h"

/** The section above the chord slots: the chord-name strip over the bend
    visualiser and, in VELTRO mode, a red line telling the player the next step
    (redrawn by the panel's refreshes and at once when the sustain pedal moves).
    Laid out on a 697 x 94 design. Message thread only.
*/
class MainChordSliderSection : public juce::Component
{
public:
    /** The model must outlive the section. */
    explicit MainChordSliderSection (ChordDisplayModel& model);
    ~MainChordSliderSection() override;

    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** The VELTRO instruction for the model's state, or an empty text outside
        VELTRO mode. The texts are shared constants: asking allocates nothing.
    */
    static const juce::String& getGuidanceText (const ChordDisplayModel& model);

    ChordNameDisplayWindow& getNameDisplay() noexcept { return nameDisplay; }
    TriggeredNotesSliderDisplay& getVisualiser() noexcept { return visualiser; }

    /** Where the instruction line is drawn, after the last resize. */
    juce::Rectangle<int> getGuidanceArea() const noexcept { return guidanceArea; }

    static constexpr juce::uint32 guidanceColour = Palette::red;

private:
    ChordDisplayModel* model;
    TriggeredNotesSliderDisplay visualiser;
    ChordNameDisplayWindow nameDisplay;
    juce::Font guidanceFont;
    juce::Rectangle<int> guidanceArea;

    // The instruction reads the pedal live: a press or release redraws it at
    // the next tick, as it does the sustain lamp.
    ValueWatcher<bool> pedalWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainChordSliderSection)
};
