#include "TargetRange.h"

#include "gui/toolkit/FontManager.h"
#include "gui/toolkit/FractionalLayout.h"

TargetRange::TargetRange (TargetRangeParameter& p)
    : parameter (&p)
    , box ("TargetRange")
#if ! VELTRO_MFX_EDITION
    , caption ("MPE Bend Range", juce::Justification::centredLeft, juce::Colour (0xff6f6f6f),
               Fonts::fromResource (Zel::Resources::get ("Roboto-Regular.ttf", "BinaryData"), 15.0f),
               juce::Colours::transparentBlack, juce::Colours::transparentBlack)
#endif
    , watcher (p, [this] { showCurrentChoice(); })
{
    setName ("TargetRange");
    addAndMakeVisible (box);
#if ! VELTRO_MFX_EDITION
    addAndMakeVisible (caption);
#endif

    const auto names = TargetRangeParameter::getChoiceNames();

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
    box.setSelectedId (parameter->getIndex() + 1, juce::dontSendNotification);
}

void TargetRange::boxChanged()
{
    const auto id = box.getSelectedId();

    parameter->beginChangeGesture();

    if (id != parameter->getIndex() + 1)
    {
        const auto index = juce::jlimit (0, parameter->choices.size() - 1, id - 1);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
    }

    parameter->endChangeGesture();
}

void TargetRange::resized()
{
    const auto w = (float) getWidth() / 79.0f, h = (float) getHeight() / 39.0f;
    setFractionalBounds (box, { 61.0f * w, 8.0f * h, 16.0f * w, 24.0f * h });
#if ! VELTRO_MFX_EDITION
    setFractionalBounds (caption, { 4.0f * w, 4.0f * h, 52.0f * w, 28.0f * h });
#endif
}
