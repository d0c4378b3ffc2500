#pragma once

#include "gui/toolkit/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The colours, font and button shape shared by the parameter-linking window's parts. */
namespace LinkParametersStyle
{
/** Every text of the window: the palette's text font. */
juce::Font getFont();

constexpr float textHeightFactor = 0.5f;
constexpr float cornerFactor = 0.085f;
constexpr float hoverAlpha = 0.25f;
constexpr float pressedAlpha = 0.5f;

const juce::Colour captionColour (Palette::dark);
const juce::Colour grey (Palette::grey);
const juce::Colour orange (Palette::orange);
const juce::Colour red (Palette::red);
const juce::Colour background (Palette::light);
} // namespace LinkParametersStyle
