#include "gui/editor/slots/ChordIcons.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Roof, walls and a door; arrows as a shaft with a pointed head.
const char* const housePath = "M6 0 L12 5.5 L10.5 5.5 L10.5 11 L7.5 11 L7.5 7.5 L4.5 7.5 L4.5 11 L1.5 11 L1.5 5.5 L0 5.5 Z";
const char* const arrowUpPath = "M5.25 0 L10.5 5.25 L7 5.25 L7 10.5 L3.5 10.5 L3.5 5.25 L0 5.25 Z";
const char* const arrowDownPath = "M5.25 10.5 L0 5.25 L3.5 5.25 L3.5 0 L7 0 L7 5.25 L10.5 5.25 Z";
}

juce::Path makeChordIcon (ChordIcon icon)
{
    // Parsed once: every slot face asks again on each change of its state.
    static const juce::Path house = juce::Drawable::parseSVGPath (housePath);
    static const juce::Path arrowUp = juce::Drawable::parseSVGPath (arrowUpPath);
    static const juce::Path arrowDown = juce::Drawable::parseSVGPath (arrowDownPath);

    switch (icon)
    {
        case ChordIcon::house:
            return house;
        case ChordIcon::arrowUp:
            return arrowUp;
        case ChordIcon::arrowDown:
            return arrowDown;
    }

    return {};
}

juce::Path makeChordIcon (ChordIcon icon, juce::Rectangle<float> area)
{
    auto path = makeChordIcon (icon);

    if (! area.isEmpty())
        path.applyTransform (path.getTransformToScaleToFit (area, false));

    return path;
}
