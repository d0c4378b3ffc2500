#pragma once

#include "gui/editor/ChordDisplayModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The REAL TIME instructions shown in place of the chord slots: one or two
    lines telling the player the next step, chosen from the display model's
    REAL TIME lists and flags and the sustain pedal. Message thread only.
*/
class RTmodeMessageBox : public juce::Component
{
public:
    /** The model must outlive the box. */
    explicit RTmodeMessageBox (ChordDisplayModel* model);
    ~RTmodeMessageBox() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    struct Line
    {
        juce::String text; ///< empty: no line
        juce::Colour colour;
    };

    struct Message
    {
        Line first, second;
    };

    /** The instruction for the model's state and the pedal. The texts are
        shared constants: asking allocates nothing.
    */
    static const Message& getMessage (const ChordDisplayModel& model);

private:
    ChordDisplayModel* model;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RTmodeMessageBox)
};
