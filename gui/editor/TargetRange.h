#pragma once

#include "engine/state/TargetRangeParameter.h"
#include "gui/toolkit/CustomisedLabel.h"
#include "gui/toolkit/ValueWatcher.h"

/** The MPE bend-range box: a caption and a combo box of the "MPEBendRange"
    choices (in the MIDI-effect edition only the box: its caption is part of the
    panel's picture). Picking an item sets the parameter between a begin and an end of
    gesture; host automation moves the selection within one shared-timer tick
    without setting the parameter again. Message thread only.
*/
class TargetRange : public juce::Component
{
public:
    /** The parameter belongs to the processor, which outlives this box. */
    explicit TargetRange (TargetRangeParameter& parameter);
    ~TargetRange() override;

    void resized() override;

    juce::ComboBox& getBox() noexcept { return box; }

    static constexpr const char* helpText = ">1^1MPE Bend Range ^2- Represents the instrument bend range "
                                            "(Match this with the pitch bend range of your synth)";

private:
    void boxChanged();
    void showCurrentChoice();

    TargetRangeParameter* parameter;
    juce::ComboBox box;
#if ! VELTRO_MFX_EDITION
    CustomisedLabel caption;
#endif
    ValueWatcher<juce::AudioProcessorParameter> watcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TargetRange)
};
