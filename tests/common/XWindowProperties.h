#pragma once

#include <juce_core/juce_core.h>

/** The X properties by which a window manager stacks a window, read from the
    display of the tests (Linux only). Windows are native handles (X11 Window).
*/
namespace XWindowProperties
{

/** The window's WM_TRANSIENT_FOR, or 0 when it has none. */
unsigned long transientFor (unsigned long window);

/** The atom names of the window's _NET_WM_WINDOW_TYPE. */
juce::StringArray windowTypes (unsigned long window);

/** The window's ancestor that is a child of the root window (0 when it is gone). */
unsigned long topLevelOf (unsigned long window);

/** The top-level windows (children of the root) whose WM_TRANSIENT_FOR is owner. */
std::vector<unsigned long> windowsTransientFor (unsigned long owner);

} // namespace XWindowProperties
