#pragma once

#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

/** An area of a window or pixmap as the X server holds it (a 24-bit TrueColor
    display), as an opaque image; empty when it cannot be read.
*/
inline juce::Image readXPixels (Display* display, Drawable source, juce::Rectangle<int> area)
{
    juce::Image image;

    if (auto* x = XGetImage (display, source, area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight(),
                             AllPlanes, ZPixmap))
    {
        image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int xx = 0; xx < area.getWidth(); ++xx)
                image.setPixelAt (xx, y, juce::Colour ((juce::uint32) XGetPixel (x, xx, y) | 0xff000000u));

        XDestroyImage (x);
    }

    return image;
}
