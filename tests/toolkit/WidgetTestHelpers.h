#pragma once

#include "foundation/events/SharedTimer.h"
#include "gui/toolkit/FontManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Made-up mouse events, rendered snapshots and font look-ups for the widget tests. */
namespace WidgetTest
{

/** A mouse event at pos (component coordinates) aimed at component, as JUCE would deliver it. */
inline juce::MouseEvent mouseEventFor (juce::Component& component, juce::Point<float> pos = {},
                                       juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, pos, now, 1, false };
}

/** The component (and its children) painted into an ARGB image of its size on a transparent background. */
inline juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

/** Paints into an image of the given size through f (g), on a transparent background. */
template <typename PaintFunction>
juce::Image renderWith (int w, int h, PaintFunction&& f)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    f (g);
    return image;
}

/** True when the pixel at (x, y) is within tolerance of expected in every channel. */
inline bool pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 6)
{
    const auto p = image.getPixelAt (x, y);
    return std::abs (p.getRed() - expected.getRed()) <= tolerance && std::abs (p.getGreen() - expected.getGreen()) <= tolerance && std::abs (p.getBlue() - expected.getBlue()) <= tolerance && std::abs (p.getAlpha() - expected.getAlpha()) <= tolerance;
}

/** How many pixels of the rectangle are within tolerance of colour. */
inline int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 12)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (pixelNear (image, x, y, colour, tolerance))
                ++count;

    return count;
}

/** How many pixels of the rectangle are not fully transparent. */
inline int countInk (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ++count;

    return count;
}

/** The typeface of an embedded font file. */
inline juce::Typeface* typefaceOf (const char* fileName)
{
    return Fonts::fromResource (Zel::Resources::get (fileName, "BinaryData"), 10.0f).getTypefacePtr().get();
}

inline void tick (int count = 1)
{
    for (int i = 0; i < count; ++i)
        Zel::Events::SharedTimer::getInstance()->tick();
}

} // namespace WidgetTest
