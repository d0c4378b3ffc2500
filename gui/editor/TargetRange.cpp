/*
 * Links a combo box with the target-range choice parameter in both directions. The watcher calls
 * showCurrentChoice whenever the parameter changes. The box's onChange calls boxChanged, which
 * writes the chosen index back inside a host change gesture. Item IDs are the choice index plus
 * one, because a JUCE combo box uses ID 0 for no selection.
 */
#include "TargetRange.h"

#include "PanelGeometry.h"
#include "gui/toolkit/FractionalLayout.h"

TargetRange::TargetRange (TargetRangeParameter& p)
    : parameter (&p)
    , box ("TargetRange")
#if ! VELTRO_MFX_EDITION
    , caption ("MPE Bend Range", juce::Justification::centredLeft)
#endif
    , watcher (p, [this] { showCurrentChoice(); })
{
    setName ("TargetRange");
    addAndMakeVisible (box);
#if ! VELTRO_MFX_EDITION
    addAndMakeVisible (caption);
#endif

    const auto names = TargetRangeParameter::getChoiceNames();

    // Empty names get no item, but IDs still follow the index: names {"a", "", "c"} give IDs 1 and
    // 3.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].isNotEmpty())
            box.addItem (names[i], i + 1);

    box.onChange = [this] { boxChanged(); };
    showCurrentChoice();
    setHelpText (helpText);
}

TargetRange::~TargetRange() = default;

void TargetRange::showCurrentChoice()
{
    // dontSendNotification keeps this display update from calling boxChanged and writing the value
    // back.
    box.setSelectedId (parameter->getIndex() + 1, juce::dontSendNotification);
}

void TargetRange::boxChanged()
{
    const auto id = box.getSelectedId();

    parameter->beginChangeGesture();

    // The value is written only when it differs. jlimit clamps the index, so ID 0 (nothing
    // selected) becomes index 0.
    if (id != parameter->getIndex() + 1)
    {
        const auto index = juce::jlimit (0, parameter->choices.size() - 1, id - 1);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
    }

    parameter->endChangeGesture();
}

void TargetRange::resized()
{
    using namespace VC::PanelGeometry;
    const auto w = (float) getWidth() / (float) bendRangeDesign.width;
    const auto h = (float) getHeight() / (float) bendRangeDesign.height;
    setFractionalBounds (box, bendRangeChoice.scaled<juce::Rectangle<float>> (w, h));
#if ! VELTRO_MFX_EDITION
    setFractionalBounds (caption, bendRangeCaption.scaled<juce::Rectangle<float>> (w, h));
#endif
}
