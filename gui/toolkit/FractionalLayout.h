#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Places component exactly on area (parent coordinates, fractional): integer
    bounds that contain area plus a scale-and-translate transform mapping them
    onto it, so that views keep their design proportions at any size. An
    integral area leaves no transform; so does an area of zero width or height,
    which gets its integer bounds only. Message thread only.
*/
void setFractionalBounds (juce::Component& component, juce::Rectangle<float> area);

/** Stacks components top to bottom in equal rows filling area, in array order,
    each placed with setFractionalBounds. Does nothing for an empty array or an
    empty area. Message thread only (called from resized).
*/
void layoutColumn (juce::Array<juce::Component*>& components, juce::Rectangle<int> area);
