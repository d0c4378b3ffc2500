#include "common/XErrorFilter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

// JUCE installs X error handlers only in standalone applications. Under a bare
// virtual display (no window manager) it reads and sets properties named by
// atoms that only a window manager creates (WM_PROTOCOLS, WM_STATE), and
// Xlib's default handler would end the test program. Those BadAtom errors are
// ignored. So is BadWindow from the window-tree query with which JUCE asks
// whether the focused window is one of its own: the test programs share one
// display, and the focused window may belong to another program that has just
// closed it (JUCE checks the query's result). So is BadWindow from clearing an
// area: JUCE's VST2 host view clears the hosted editor's window when it paints,
// which can meet that window just destroyed by the plug-in closing its editor.
// Any other error still stops the run.
namespace
{
std::atomic<Display*> toleratedDisplay { nullptr };

int onXError (Display* display, XErrorEvent* event)
{
    if (display != nullptr && display == toleratedDisplay.load())
        return 0;

    if (event->error_code == BadAtom && (event->request_code == X_ChangeProperty || event->request_code == X_GetProperty))
        return 0;

    if (event->error_code == BadWindow && (event->request_code == X_QueryTree || event->request_code == X_ClearArea))
        return 0;

    std::fprintf (stderr, "X error %d on request %d\n", (int) event->error_code, (int) event->request_code);
    std::abort();
}
} // namespace

void installXErrorFilter()
{
    if (auto* lib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
        if (auto set = (XErrorHandler (*) (XErrorHandler)) dlsym (lib, "XSetErrorHandler"))
            set (onXError);
}

void tolerateXErrorsOn (void* display)
{
    toleratedDisplay = static_cast<Display*> (display);
}
