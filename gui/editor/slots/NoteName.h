#pragma once

#include "gui/toolkit/ValueWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The trigger note's name on a chord face, with sharps and the octave number,
    middle C in octave 3 ("C3" for note 60, "C1" for 36). It follows the
    trigger note and lets the mouse through. Message thread only.
*/
class NoteName : public juce::Component
{
public:
    /** The trigger note must outlive the label. */
    explicit NoteName (const int* triggerNote);
    ~NoteName() override = default;

    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void showTriggerNote();

    juce::Font font;
    const int* triggerNote;
    juce::String text;
    ValueWatcher<int> triggerWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteName)
};
