#include "../Platform.h"

#include <dlfcn.h>
#include <unistd.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Zel::Platform
{

namespace
{
    /** libX11 is loaded at run time, as JUCE does, so hosts without X still load the plug-in. */
    struct X11Calls
    {
        X11Calls()
        {
            if ((lib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL)) == nullptr)
                return;

            openDisplay = (decltype (openDisplay)) dlsym (lib, "XOpenDisplay");
            internAtom = (decltype (internAtom)) dlsym (lib, "XInternAtom");
            getWindowProperty = (decltype (getWindowProperty)) dlsym (lib, "XGetWindowProperty");
            freeData = (decltype (freeData)) dlsym (lib, "XFree");
            defaultRoot = (decltype (defaultRoot)) dlsym (lib, "XDefaultRootWindow");

            if (openDisplay == nullptr || internAtom == nullptr || getWindowProperty == nullptr
                || freeData == nullptr || defaultRoot == nullptr)
                return;

            if ((display = openDisplay (nullptr)) == nullptr)
                return;

            activeWindowAtom = internAtom (display, "_NET_ACTIVE_WINDOW", True);
            pidAtom = internAtom (display, "_NET_WM_PID", True);
        }

        /** The first 32-bit-format item of a property, or false. */
        bool readCardinal (Window w, Atom property, Atom type, unsigned long& out) const
        {
            Atom actualType = None;
            int actualFormat = 0;
            unsigned long count = 0, remaining = 0;
            unsigned char* data = nullptr;

            if (getWindowProperty (display, w, property, 0, 1, False, type, &actualType,
                                   &actualFormat, &count, &remaining, &data) != Success)
                return false;

            const auto ok = data != nullptr && count > 0 && actualFormat == 32;

            if (ok)
                out = *reinterpret_cast<unsigned long*> (data);

            if (data != nullptr)
                freeData (data);

            return ok;
        }

        void* lib = nullptr;
        Display* display = nullptr;
        Atom activeWindowAtom = None, pidAtom = None;

        Display* (*openDisplay) (const char*) = nullptr;
        Atom (*internAtom) (Display*, const char*, Bool) = nullptr;
        int (*getWindowProperty) (Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                  unsigned long*, unsigned long*, unsigned char**) = nullptr;
        int (*freeData) (void*) = nullptr;
        Window (*defaultRoot) (Display*) = nullptr;
    };
}

bool isForegroundWindowOursOrUnknown()
{
    static X11Calls x11;

    if (x11.display == nullptr || x11.activeWindowAtom == None || x11.pidAtom == None)
        return true;

    unsigned long active = 0;

    if (! x11.readCardinal (x11.defaultRoot (x11.display), x11.activeWindowAtom, XA_WINDOW, active) || active == 0)
        return true;

    unsigned long pid = 0;

    if (! x11.readCardinal ((Window) active, x11.pidAtom, XA_CARDINAL, pid))
        return true;

    return (pid_t) pid == getpid();
}

} // namespace Zel::Platform
