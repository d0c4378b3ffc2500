#include "../Platform.h"

#include <dlfcn.h>
#include <unistd.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Zel::Platform
{

namespace
{
    using ErrorHandler = int (*) (Display*, XErrorEvent*);

    // While an ErrorTrap is alive, errors of our own connection (the active
    // window may close between two requests) are noted here instead of reaching
    // the process's handler: Xlib's default one, or a host's, may end the process.
    Display* trappedDisplay = nullptr;
    bool trappedError = false;
    ErrorHandler previousHandler = nullptr;

    int noteError (Display* display, XErrorEvent* event)
    {
        if (display == trappedDisplay)
        {
            trappedError = true;
            return 0;
        }

        return previousHandler != nullptr ? previousHandler (display, event) : 0;
    }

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
            setErrorHandler = (decltype (setErrorHandler)) dlsym (lib, "XSetErrorHandler");
            sync = (decltype (sync)) dlsym (lib, "XSync");
            closeDisplay = (decltype (closeDisplay)) dlsym (lib, "XCloseDisplay");

            if (openDisplay == nullptr || internAtom == nullptr || getWindowProperty == nullptr || freeData == nullptr || defaultRoot == nullptr || setErrorHandler == nullptr || sync == nullptr || closeDisplay == nullptr)
                return;

            if ((display = openDisplay (nullptr)) == nullptr)
                return;

            activeWindowAtom = internAtom (display, "_NET_ACTIVE_WINDOW", True);
            pidAtom = internAtom (display, "_NET_WM_PID", True);
        }

        ~X11Calls()
        {
            if (display != nullptr)
                closeDisplay (display);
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
        ErrorHandler (*setErrorHandler) (ErrorHandler) = nullptr;
        int (*sync) (Display*, Bool) = nullptr;
        int (*closeDisplay) (Display*) = nullptr;
    };

    /** Routes the errors of x11's connection to noteError for its lifetime. */
    struct ErrorTrap
    {
        explicit ErrorTrap (const X11Calls& calls)
            : x11 (calls)
        {
            trappedDisplay = x11.display;
            trappedError = false;
            previousHandler = x11.setErrorHandler (noteError);
        }

        ~ErrorTrap()
        {
            x11.sync (x11.display, False); // collect every error of our requests first
            x11.setErrorHandler (previousHandler);
            trappedDisplay = nullptr;
        }

        const X11Calls& x11;
    };
}

bool isForegroundWindowOursOrUnknown()
{
    static X11Calls x11;

    if (x11.display == nullptr || x11.activeWindowAtom == None || x11.pidAtom == None)
        return true;

    unsigned long active = 0, pid = 0;
    bool answered = false;

    {
        ErrorTrap trap (x11);

        answered = x11.readCardinal (x11.defaultRoot (x11.display), x11.activeWindowAtom, XA_WINDOW, active) && active != 0 && x11.readCardinal ((Window) active, x11.pidAtom, XA_CARDINAL, pid);
    }

    if (! answered || trappedError)
        return true;

    return (pid_t) pid == getpid();
}

} // namespace Zel::Platform
