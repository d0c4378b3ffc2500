/*
 * Places components on fractional rectangles by pairing integer bounds with a scale-and-translate
 * transform. layoutColumn lets a flex box share out the rows, then places each item with
 * setFractionalBounds.
 */
#include "FractionalLayout.h"

void setFractionalBounds (juce::Component& component, juce::Rectangle<float> area)
{
    const auto bounds = area.getSmallestIntegerContainer();

    // Cleared first so that setBounds works in untransformed parent coordinates.
    component.setTransform ({});
    component.setBounds (bounds);

    // A zero-size area has no invertible mapping: the component keeps plain bounds.
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || bounds.isEmpty())
        return;

    // For example, an area at x 10.25 with width 20.5 gets bounds from 10 to 31 (width 21): sx =
    // 20.5 / 21 ≈ 0.976 and the offset is 10.25 − 10 × 0.976 ≈ 0.488, so x 10 maps to 10.25.
    const auto sx = area.getWidth() / (float) bounds.getWidth();
    const auto sy = area.getHeight() / (float) bounds.getHeight();

    component.setTransform (juce::AffineTransform (sx, 0.0f, area.getX() - (float) bounds.getX() * sx,
                                                   0.0f, sy, area.getY() - (float) bounds.getY() * sy));
}

namespace
{
// Nested flex boxes are walked recursively, so every component at any depth is placed.
void placeItems (juce::FlexBox& box)
{
    for (auto& item : box.items)
    {
        if (item.associatedComponent != nullptr)
            setFractionalBounds (*item.associatedComponent, item.currentBounds);
        else if (item.associatedFlexBox != nullptr)
            placeItems (*item.associatedFlexBox);
    }
}
}

void layoutColumn (juce::Array<juce::Component*>& components, juce::Rectangle<int> area)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0 || components.isEmpty())
        return;

    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignContent = juce::FlexBox::AlignContent::stretch;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    box.justifyContent = juce::FlexBox::JustifyContent::center;

    // Each item has the same grow factor and a basis of 0, so the rows come out equal, for example
    // three rows of 30 in a 90-pixel area.
    const auto grow = 1.0f / (float) components.size();

    for (auto* component : components)
        if (component != nullptr)
            box.items.add (juce::FlexItem (*component).withFlex (grow, 1.0f, 0.0f));

    box.performLayout (area.toFloat());
    // Each item is placed from its fractional currentBounds through setFractionalBounds.
    placeItems (box);
}
