/*
 * Holds one IDLabel per line and shares its height equally among them.
 */
#include "IDLabels.h"

#include "FractionalLayout.h"

IDLabels::IDLabels (juce::StringArray lines)
{
    for (auto& line : lines)
    {
        rows.push_back (std::make_unique<IDLabel> (line));
        addAndMakeVisible (*rows.back());
    }

    setInterceptsMouseClicks (false, false);
}

void IDLabels::resized()
{
    if (getNumChildComponents() == 0)
        return;

    // The children are taken in the order they were added, so the rows follow the line order.
    auto children = getChildren();
    layoutColumn (children, getLocalBounds());
}
