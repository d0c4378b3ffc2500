#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where a component stands on the screen as the musician sees it.

    JUCE's own answer for a component in a window embedded in a host's (a
    plug-in's editor on X11) is where that window stood when JUCE last heard of
    it: a host that makes its window, lets the plug-in make its editor in it
    and only then places the window (Ardour and Qtractor reopening a project)
    leaves it at the place before. Here the native window's place is asked of
    the system each time. Message thread only.
*/
namespace ScreenPlace
{
/** The component's area on the screen (logical pixels); JUCE's answer when
    the component is on no window or the system cannot tell.
*/
juce::Rectangle<int> getScreenBounds (const juce::Component& component);

/** Bounds of the given size centred on an area of the screen and kept inside
    the user area of the display showing most of it, as a dialog over a window.
*/
juce::Rectangle<int> centredOn (juce::Rectangle<int> area, int width, int height);
} // namespace ScreenPlace
