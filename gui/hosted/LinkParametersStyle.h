#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The colours, font and button shape shared by the parameter-linking window's parts. */
namespace LinkParametersStyle
{
/** Every text of the window: "Roboto-Regular.ttf" ("BinaryData") at 15. */
juce::Font getFont();

constexpr float textHeightFactor = 0.5f;
constexpr float cornerFactor = 0.085f;
constexpr float hoverAlpha = 0.25f;
constexpr float pressedAlpha = 0.5f;

const juce::Colour captionColour (0xff10171f);
const juce::Colour grey (0xff6f6f6f);
const juce::Colour orange (0xffec9d3e);
const juce::Colour red (0xffeb4145);
const juce::Colour background (0xfff0f0f0);
} // namespace LinkParametersStyle
