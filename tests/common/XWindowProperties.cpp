#include "common/XWindowProperties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace XWindowProperties
{
namespace
{
    struct Connection
    {
        Connection() : display (XOpenDisplay (nullptr)) {}
        ~Connection()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        Display* display;
    };
} // namespace

unsigned long transientFor (unsigned long window)
{
    Connection c;
    ::Window owner = 0;

    if (c.display == nullptr || ! XGetTransientForHint (c.display, (::Window) window, &owner))
        return 0;

    return owner;
}

juce::StringArray windowTypes (unsigned long window)
{
    Connection c;
    juce::StringArray names;

    if (c.display == nullptr)
        return names;

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const auto property = XInternAtom (c.display, "_NET_WM_WINDOW_TYPE", True);

    if (property != None
        && XGetWindowProperty (c.display, (::Window) window, property, 0, 16, False, XA_ATOM, &type, &format, &count,
                               &after, &data)
               == Success
        && data != nullptr)
    {
        for (unsigned long i = 0; i < count; ++i)
            if (auto* name = XGetAtomName (c.display, reinterpret_cast<Atom*> (data)[i]))
            {
                names.add (name);
                XFree (name);
            }
    }

    if (data != nullptr)
        XFree (data);

    return names;
}

unsigned long topLevelOf (unsigned long window)
{
    Connection c;
    auto w = (::Window) window;

    while (c.display != nullptr && w != 0)
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (! XQueryTree (c.display, w, &root, &parent, &children, &count))
            return 0;

        if (children != nullptr)
            XFree (children);

        if (parent == root)
            return w;

        w = parent;
    }

    return 0;
}

std::vector<unsigned long> windowsTransientFor (unsigned long owner)
{
    Connection c;
    std::vector<unsigned long> found;

    if (c.display == nullptr)
        return found;

    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (c.display, DefaultRootWindow (c.display), &root, &parent, &children, &count))
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            ::Window o = 0;

            if (XGetTransientForHint (c.display, children[i], &o) && o == (::Window) owner)
                found.push_back (children[i]);
        }

        if (children != nullptr)
            XFree (children);
    }

    return found;
}

} // namespace XWindowProperties
