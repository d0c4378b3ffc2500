/*
 * Finds a component's screen area from the place of its native window as the system reports it,
 * and centres a rectangle of a given size over a screen area while keeping it on one display. Both
 * fall back to JUCE's own answers where the system or the display gives none.
 */
#include "ScreenPlace.h"

#include "foundation/platform/Platform.h"

namespace
{
// As JUCE keeps a dialog it centres off the display's very edges.
constexpr int displayEdgeMargin = 12;
} // namespace

juce::Rectangle<int> ScreenPlace::getScreenBounds (const juce::Component& component)
{
    auto* peer = component.getPeer();

    if (peer == nullptr)
        return component.getScreenBounds();

    const auto corner = Zel::Platform::getWindowScreenPosition (peer->getNativeHandle());

    if (! corner.has_value())
        return component.getScreenBounds();

    // The system's corner is converted from physical to logical pixels so that it adds to the
    // component's position within its window.
    const auto windowTopLeft = juce::Desktop::getInstance().getDisplays().physicalToLogical (juce::Point<int> (corner->x, corner->y));
    const auto& windowComponent = peer->getComponent();
    return windowComponent.getLocalArea (&component, component.getLocalBounds()) + windowTopLeft;
}

juce::Rectangle<int> ScreenPlace::centredOn (juce::Rectangle<int> area, int width, int height)
{
    auto bounds = juce::Rectangle<int> (width, height).withCentre (area.getCentre());

    // With no display for the area, the centred bounds are returned unconstrained.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (area))
        bounds = bounds.constrainedWithin (display->userArea.reduced (displayEdgeMargin));

    return bounds;
}
