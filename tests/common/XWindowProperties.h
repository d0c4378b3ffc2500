#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The X properties by which a window manager stacks a window, and the few X
    requests the tests make as a host or the server would (Linux only). Windows
    are native handles (X11 Window). Every request goes through its own xcb
    connection, whose errors come back with the reply: the test programs share
    one display, and another program's window may vanish between two requests.
*/
namespace XWindowProperties
{

/** The window's WM_TRANSIENT_FOR, or 0 when it has none. */
unsigned long transientFor (unsigned long window);

/** The atom names of the window's _NET_WM_WINDOW_TYPE. */
juce::StringArray windowTypes (unsigned long window);

/** The atom names of the window's _NET_WM_STATE ("_NET_WM_STATE_ABOVE" for an always-on-top window). */
juce::StringArray windowStates (unsigned long window);

/** Deletes the window's _NET_WM_STATE, as a window manager does when the window is withdrawn (hidden). */
void forgetWindowStates (unsigned long window);

/** The top-level windows (children of the root) whose WM_TRANSIENT_FOR is owner. */
std::vector<unsigned long> windowsTransientFor (unsigned long owner);

/** The deepest window under a point of window (in its own coordinates). */
unsigned long deepestWindowAt (unsigned long window, juce::Point<int> at);

/** Resizes a window, as a host's embedding code may. */
void resize (unsigned long window, int width, int height);

/** Presses and releases the Escape key in a window, as the server delivers keys. */
void pressEscape (unsigned long window);

/** Presses and releases a key (an X key symbol, e.g. XK_Up) in a window. */
void pressKey (unsigned long window, unsigned int keySymbol);

/** A press and release of the left or right button, sent to the deepest window
    under a point of window as the server delivers a click there.
*/
void clickAt (unsigned long window, juce::Point<int> at, bool rightButton = false);

/** The top-level windows on screen that this process owns (_NET_WM_PID). */
std::vector<unsigned long> shownWindowsOfThisProcess();

/** The top-level windows on screen that a process owns (_NET_WM_PID). */
std::vector<unsigned long> shownWindowsOfProcess (int processId);

/** The window's width and height; 0, 0 when it is gone. */
juce::Point<int> windowSize (unsigned long window);

/** How many shownWindowsOfThisProcess() there are; a pop-up menu that opens adds one. */
int countShownWindowsOfThisProcess();

/** The window's title (WM_NAME, which JUCE writes as UTF-8), or empty. */
juce::String windowName (unsigned long window);

/** A left-button press, a drag to each point in turn and a release, sent to
    the window as the server delivers mouse events (points in its coordinates).
*/
void sendLeftDrag (unsigned long window, juce::Point<int> from, const std::vector<juce::Point<int>>& to);

} // namespace XWindowProperties
