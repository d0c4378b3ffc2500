/*
 * Finds the plug-in's window inside a host window over a second X connection of its own and sends
 * it made-up pointer and key events with XSendEvent, so that only that window receives them. The
 * constructor has to find the target first. Until it has, click and pressKey return at once,
 * because isValid reads the target that the constructor stored in the shared Connection.
 * countShownWindowsOfThisProcess works on that same connection and needs no target. It counts the
 * viewable direct children of the root window whose _NET_WM_PID is this process's id. The
 * destructor closes the connection.
 */
#include "EditorInput.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

// Defined here so that the header names no X11 types; target stays 0 until the constructor finds a
// matching window.
struct EditorInput::Connection
{
    Display* display = nullptr;
    ::Window target = 0;
};

namespace
{
/** The deepest window below parent (parent included) of this size; depth tells how deep it lies. */
::Window findDeepest (Display* display, ::Window parent, int width, int height, int depth, int& foundDepth)
{
    ::Window found = 0;
    XWindowAttributes attributes {};

    // The depth > foundDepth test lets only a strictly deeper window of the same size replace an
    // earlier match; with two matches at equal depth, the first in tree order stays. For example,
    // a 942x430 host at depth 0 and its 942x430 grandchild end with foundDepth 2.
    if (XGetWindowAttributes (display, parent, &attributes) && attributes.width == width && attributes.height == height && attributes.map_state == IsViewable && depth > foundDepth)
    {
        found = parent;
        foundDepth = depth;
    }

    ::Window root = 0, ignored = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;

    // When XQueryTree fails, the children are not searched and the match from parent, if any,
    // stands.
    if (XQueryTree (display, parent, &root, &ignored, &children, &count))
    {
        // A nonzero result from a child means foundDepth was raised inside that subtree, so it
        // always outranks the current found.
        for (unsigned int i = 0; i < count; ++i)
            if (auto deeper = findDeepest (display, children[i], width, height, depth + 1, foundDepth))
                found = deeper;

        if (children != nullptr)
            XFree (children);
    }

    return found;
}

// Only _NET_WM_PID decides this; a window without the property counts as another process's.
bool isOfThisProcess (Display* display, ::Window window)
{
    // With only_if_exists set to True, None comes back when no client has interned the atom, so no
    // window can carry it.
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", True);

    if (pidAtom == None)
        return false;

    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* pid = nullptr;

    // One 32-bit CARDINAL item is requested; Xlib returns format-32 data as an array of long,
    // which is why the value is read as an unsigned long.
    const auto ours = XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                          &remaining, &pid) == Success &&
                      pid != nullptr && items == 1 && (pid_t) * reinterpret_cast<unsigned long*> (pid) == getpid();

    if (pid != nullptr)
        XFree (pid);

    return ours;
}
} // namespace

EditorInput::EditorInput (juce::Component& hostWindow, juce::Point<int> editorSize)
    : connection (std::make_unique<Connection>())
{
    auto* peer = hostWindow.getPeer();
    // A connection separate from JUCE's, so grabs and sent events here don't run through the
    // application's own queue.
    connection->display = XOpenDisplay (nullptr);

    // Without a peer or a display, target stays 0 and every input call does nothing.
    if (peer == nullptr || connection->display == nullptr)
        return;

    // Held while the tree is read, so that no window can go in between.
    XGrabServer (connection->display);
    // Starting at -1 lets the host window itself match at depth 0, which the check below then
    // rejects.
    int depth = -1;
    connection->target = findDeepest (connection->display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                      editorSize.x, editorSize.y, 0, depth);
    XUngrabServer (connection->display);
    // Flushes the ungrab at once so that other clients are not held waiting until the next
    // request.
    XFlush (connection->display);

    // Nothing else in this program's tree may claim the window: the host window is our own.
    if (depth <= 0)
        connection->target = 0;
}

EditorInput::~EditorInput()
{
    if (connection->display != nullptr)
        XCloseDisplay (connection->display);
}

bool EditorInput::isValid() const noexcept
{
    return connection->target != 0;
}

void EditorInput::click (juce::Point<int> point, bool rightButton)
{
    if (! isValid())
        return;

    auto* display = connection->display;
    const auto window = connection->target;
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    // Root coordinates are needed for x_root and y_root in the sent events; if translation fails
    // they stay 0.
    XTranslateCoordinates (display, window, DefaultRootWindow (display), point.x, point.y, &rootX, &rootY, &child);

    XEvent motion {};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.window = window;
    motion.xmotion.root = DefaultRootWindow (display);
    motion.xmotion.x = point.x;
    motion.xmotion.y = point.y;
    motion.xmotion.x_root = rootX;
    motion.xmotion.y_root = rootY;
    motion.xmotion.same_screen = True;
    // A motion first, so the editor sees the pointer at the point before the press arrives.
    XSendEvent (display, window, True, PointerMotionMask, &motion);

    XEvent press {};
    press.xbutton.type = ButtonPress;
    press.xbutton.window = window;
    press.xbutton.root = DefaultRootWindow (display);
    press.xbutton.x = point.x;
    press.xbutton.y = point.y;
    press.xbutton.x_root = rootX;
    press.xbutton.y_root = rootY;
    press.xbutton.button = rightButton ? Button3 : Button1;
    press.xbutton.same_screen = True;
    XSendEvent (display, window, True, ButtonPressMask, &press);

    // The release copies the press so that its window, coordinates and button match.
    auto release = press;
    release.xbutton.type = ButtonRelease;
    // In X, state holds the buttons down just before the event, so a release carries its own
    // button's mask.
    release.xbutton.state = rightButton ? Button3Mask : Button1Mask;
    XSendEvent (display, window, True, ButtonReleaseMask, &release);
    XFlush (display);
}

void EditorInput::pressKey (unsigned long keySymbol)
{
    if (! isValid())
        return;

    auto* display = connection->display;
    XEvent key {};
    key.xkey.type = KeyPress;
    key.xkey.window = connection->target;
    key.xkey.root = DefaultRootWindow (display);
    // Converted through this connection's current keyboard mapping; no modifier state is set.
    key.xkey.keycode = XKeysymToKeycode (display, (KeySym) keySymbol);
    key.xkey.same_screen = True;
    XSendEvent (display, connection->target, True, KeyPressMask, &key);

    key.xkey.type = KeyRelease;
    XSendEvent (display, connection->target, True, KeyReleaseMask, &key);
    XFlush (display);
}

int EditorInput::countShownWindowsOfThisProcess() const
{
    auto* display = connection->display;

    // Returns 0 when the display could not be opened; a missing target doesn't matter here.
    if (display == nullptr)
        return 0;

    int count = 0;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int numChildren = 0;

    // The grab keeps windows from being mapped, unmapped or destroyed between the tree query and
    // each attribute read.
    XGrabServer (display);

    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &numChildren))
    {
        for (unsigned int i = 0; i < numChildren; ++i)
        {
            XWindowAttributes attributes {};

            if (XGetWindowAttributes (display, children[i], &attributes) && attributes.map_state == IsViewable && isOfThisProcess (display, children[i]))
                ++count;
        }

        if (children != nullptr)
            XFree (children);
    }

    XUngrabServer (display);
    XFlush (display);
    return count;
}
