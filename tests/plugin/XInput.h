#pragma once

#include "common/XErrorFilter.h"
#include "common/XPixels.h"

#include <juce_graphics/juce_graphics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <unistd.h>
#include <vector>

/** A user's hands on the X server: finds windows of any process by name, and
    clicks and types through the XTEST extension, as real input arrives. Only
    for a display of the test's own (PrivateXServer), where no other test's
    window is in the way. Its own connection; any thread.
*/
class XInput
{
public:
    XInput()
        : display (XOpenDisplay (nullptr))
    {
        int event = 0, error = 0, major = 0, minor = 0;
        usable = display != nullptr && XTestQueryExtension (display, &event, &error, &major, &minor);

        // Other programs' windows come and go: every call's result is checked here.
        if (display != nullptr)
            tolerateXErrorsOn (display);
    }

    ~XInput()
    {
        if (display != nullptr)
        {
            stopToleratingXErrorsOn (display);
            XCloseDisplay (display);
        }
    }

    bool isUsable() const noexcept { return usable; }

    /** The first shown window, in stacking order from the root, whose WM_NAME
        is name; 0 when none. A window that exists but is not mapped (yet) does
        not count: it can take no input.
    */
    Window findWindow (const juce::String& name)
    {
        const auto found = windowsNamed (name);
        return found.empty() ? 0 : found.front();
    }

    /** How many shown windows have WM_NAME name. */
    int countWindows (const juce::String& name)
    {
        return (int) windowsNamed (name).size();
    }

    /** The first window named name, shown or not (a window made but not yet mapped); 0 when none. */
    Window findWindowShownOrNot (const juce::String& name)
    {
        std::vector<Window> found;
        collectIn (DefaultRootWindow (display), name, found, false);
        return found.empty() ? 0 : found.front();
    }

    /** A window's WM_TRANSIENT_FOR (the window it is a dialog of), or 0. */
    Window getTransientFor (Window window)
    {
        Window owner = 0;
        return XGetTransientForHint (display, window, &owner) ? owner : 0;
    }

    /** The windows the window manager manages, from the bottom of its stacking
        order to the top (_NET_CLIENT_LIST_STACKING).
    */
    std::vector<Window> getStackingOrder()
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::vector<Window> order;

        if (XGetWindowProperty (display, DefaultRootWindow (display), XInternAtom (display, "_NET_CLIENT_LIST_STACKING", False), 0,
                                4096, False, XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
            data != nullptr)
        {
            const auto* windows = reinterpret_cast<const Window*> (data);
            order.assign (windows, windows + count);
            XFree (data);
        }

        return order;
    }

    /** Whether the window manager stacks window above other (both managed). */
    bool standsAbove (Window window, Window other)
    {
        const auto order = getStackingOrder();
        const auto a = std::find (order.begin(), order.end(), window);
        const auto b = std::find (order.begin(), order.end(), other);
        return a != order.end() && b != order.end() && a > b;
    }

    /** Whether the window manager manages the window (it is in its stacking order). */
    bool isManaged (Window window)
    {
        const auto order = getStackingOrder();
        return std::find (order.begin(), order.end(), window) != order.end();
    }

    /** The window the window manager announces as active (_NET_ACTIVE_WINDOW), or 0. */
    Window getActiveWindow()
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        Window active = 0;

        if (XGetWindowProperty (display, DefaultRootWindow (display), XInternAtom (display, "_NET_ACTIVE_WINDOW", False), 0, 1,
                                False, XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
            data != nullptr)
        {
            if (count == 1)
                active = *reinterpret_cast<Window*> (data);

            XFree (data);
        }

        return active;
    }

    /** Asks the window manager to activate a window, as a task bar or pager does. */
    void askToActivate (Window window)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync (display, False);
    }

    /** The process that owns a window (its _NET_WM_PID), or 0. */
    long getProcess (Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        long pid = 0;

        if (XGetWindowProperty (display, window, XInternAtom (display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                                &type, &format, &count, &remaining, &data) == Success &&
            data != nullptr)
        {
            if (count == 1)
                pid = *reinterpret_cast<long*> (data);

            XFree (data);
        }

        return pid;
    }

    /** Whether a window's _NET_WM_STATE holds _NET_WM_STATE_ABOVE (kept above other windows). */
    bool isKeptAbove (Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        bool above = false;
        const auto aboveAtom = XInternAtom (display, "_NET_WM_STATE_ABOVE", False);

        if (XGetWindowProperty (display, window, XInternAtom (display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                                &type, &format, &count, &remaining, &data) == Success &&
            data != nullptr)
        {
            const auto* atoms = reinterpret_cast<const Atom*> (data);
            above = std::find (atoms, atoms + count, aboveAtom) != atoms + count;
            XFree (data);
        }

        return above;
    }

    /** Deletes a window's _NET_WM_STATE, as a window manager does once the window is withdrawn (hidden). */
    void forgetStates (Window window)
    {
        XDeleteProperty (display, window, XInternAtom (display, "_NET_WM_STATE", False));
        XSync (display, False);
    }

    /** A window's area in screen coordinates. */
    juce::Rectangle<int> getScreenBounds (Window window)
    {
        XWindowAttributes attributes {};
        int x = 0, y = 0;
        Window child = 0;

        if (! XGetWindowAttributes (display, window, &attributes) || ! XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child))
            return {};

        return { x, y, attributes.width, attributes.height };
    }

    /** The deepest first child under window (an embedded plug-in's own window under its host's). */
    Window getInnermostChild (Window window)
    {
        for (;;)
        {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;

            if (! XQueryTree (display, window, &root, &parent, &children, &count) || count == 0)
                return window;

            const auto next = children[0];
            XFree (children);
            window = next;
        }
    }

    void moveTo (juce::Point<int> screen)
    {
        XTestFakeMotionEvent (display, -1, screen.x, screen.y, CurrentTime);
        XSync (display, False);
    }

    /** A left click at a screen position. */
    void click (juce::Point<int> screen)
    {
        moveTo (screen);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XSync (display, False);
    }

    /** A click of one button at a screen position while a key is held, e.g. Alt and the right button. */
    void clickHolding (KeySym key, int button, juce::Point<int> screen)
    {
        const auto code = XKeysymToKeycode (display, key);
        moveTo (screen);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeButtonEvent (display, (unsigned) button, True, CurrentTime);
        XTestFakeButtonEvent (display, (unsigned) button, False, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        XSync (display, False);
    }

    /** Makes a window the active one, as a window manager announces it (_NET_ACTIVE_WINDOW on the root). */
    void makeActive (Window window)
    {
        const Window value[] = { window };
        XChangeProperty (display, DefaultRootWindow (display), XInternAtom (display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                         PropModeReplace, reinterpret_cast<const unsigned char*> (value), 1);
        XSync (display, False);
    }

    /** A window standing for another application's: a top-level window that names another process as its owner. */
    Window makeOtherApplicationsWindow (long otherProcess)
    {
        const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
        const long pid[] = { otherProcess };
        XChangeProperty (display, window, XInternAtom (display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (pid), 1);
        XMapWindow (display, window);
        XSync (display, False);
        return window;
    }

    /** A host's top-level window of this process (_NET_WM_PID), for a plug-in's
        editor to be embedded in; not shown until show() is called.
    */
    Window makeHostWindow (const juce::String& title, juce::Rectangle<int> area)
    {
        const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                                 (unsigned) area.getWidth(), (unsigned) area.getHeight(), 0, 0, 0);
        const long pid[] = { (long) getpid() };
        XChangeProperty (display, window, XInternAtom (display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (pid), 1);
        XStoreName (display, window, title.toRawUTF8());
        XSync (display, False);
        return window;
    }

    /** Puts a window made here at a screen position before it is shown, as a
        host places its window where the project had it (a position the
        window manager keeps: WM_NORMAL_HINTS' USPosition).
    */
    void placeWindow (Window window, juce::Point<int> position)
    {
        XSizeHints hints {};
        hints.flags = USPosition;
        hints.x = position.x;
        hints.y = position.y;
        XSetWMNormalHints (display, window, &hints);
        XMoveWindow (display, window, position.x, position.y);
        XSync (display, False);
    }

    /** Asks for a shown window to be moved, as a musician drags it or a host
        moves its window (the window manager carries the request out).
    */
    void moveWindow (Window window, juce::Point<int> position)
    {
        XMoveWindow (display, window, position.x, position.y);
        XSync (display, False);
    }

    /** Maps a window made here, as a host shows its window. */
    void show (Window window)
    {
        XMapWindow (display, window);
        XSync (display, False);
    }

    /** Withdraws a window made here, as a host hides its window (unmapped, and
        the window manager told so, as ICCCM asks).
    */
    void hide (Window window)
    {
        XWithdrawWindow (display, window, DefaultScreen (display));
        XSync (display, False);
    }

    /** Closes a window made here. */
    void destroyWindow (Window window)
    {
        XDestroyWindow (display, window);
        XSync (display, False);
    }

    /** Whether a window is mapped and so drawn. */
    bool isViewable (Window window)
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, window, &attributes) && attributes.map_state == IsViewable;
    }

    /** Gives the keyboard to a window. */
    void focus (Window window)
    {
        XSetInputFocus (display, window, RevertToParent, CurrentTime);
        XSync (display, False);
    }

    /** Presses and releases one key, e.g. XK_Return. */
    void press (KeySym key)
    {
        const auto code = XKeysymToKeycode (display, key);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        XSync (display, False);
    }

    /** The colour on screen at a point. */
    juce::Colour getPixel (juce::Point<int> screen)
    {
        return readXPixels (display, DefaultRootWindow (display), { screen.x, screen.y, 1, 1 }).getPixelAt (0, 0);
    }

    /** The whole screen's pixels, to show what a failing test saw. */
    juce::Image grabScreen()
    {
        const auto root = DefaultRootWindow (display);
        return readXPixels (display, root, getScreenBounds (root).withZeroOrigin());
    }

    XInput (const XInput&) = delete;
    XInput& operator= (const XInput&) = delete;

private:
    juce::String getName (Window window)
    {
        XTextProperty property {};
        juce::String name;

        if (XGetWMName (display, window, &property) && property.value != nullptr)
        {
            name = juce::String::fromUTF8 (reinterpret_cast<const char*> (property.value), (int) property.nitems);
            XFree (property.value);
        }

        return name;
    }

    /** The shown windows whose WM_NAME is name, in stacking order from the root. */
    std::vector<Window> windowsNamed (const juce::String& name)
    {
        std::vector<Window> found;
        collectIn (DefaultRootWindow (display), name, found);
        return found;
    }

    /** The windows named name at and under window (shown ones only unless
        onlyShown is false), in stacking order from it.
    */
    void collectIn (Window window, const juce::String& name, std::vector<Window>& found, bool onlyShown = true)
    {
        if (getName (window) == name && (! onlyShown || isViewable (window)))
            found.push_back (window);

        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count))
        {
            for (unsigned int i = 0; i < count; ++i)
                collectIn (children[i], name, found, onlyShown);

            if (children != nullptr)
                XFree (children);
        }
    }

    Display* display;
    bool usable = false;
};
