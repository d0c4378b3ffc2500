#include "common/XErrorFilter.h"

#include <algorithm>
#include <array>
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
std::array<std::atomic<Display*>, 4> toleratedDisplays {};

bool isTolerated (Display* display)
{
    return display != nullptr
        && std::any_of (toleratedDisplays.begin(), toleratedDisplays.end(), [display] (auto& d) { return d.load() == display; });
}

int onXError (Display* display, XErrorEvent* event)
{
    if (isTolerated (display))
        return 0;

    if (event->error_code == BadAtom && (event->request_code == X_ChangeProperty || event->request_code == X_GetProperty))
        return 0;

    if (event->error_code == BadWindow && (event->request_code == X_QueryTree || event->request_code == X_ClearArea))
        return 0;

    std::fprintf (stderr, "X error %d on request %d\n", (int) event->error_code, (int) event->request_code);
    std::abort();
}

juce::CriticalSection recordedLock;
juce::StringArray recorded;

int noteXError (Display* display, XErrorEvent* event)
{
    if (! isTolerated (display))
    {
        const juce::ScopedLock sl (recordedLock);
        recorded.add ("X error " + juce::String ((int) event->error_code) + " on request "
                      + juce::String ((int) event->request_code) + " (resource " + juce::String ((juce::int64) event->resourceid) + ")");
    }

    return 0;
}

void setXErrorHandler (XErrorHandler handler)
{
    if (auto* lib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
        if (auto set = (XErrorHandler (*) (XErrorHandler)) dlsym (lib, "XSetErrorHandler"))
            set (handler);
}
} // namespace

void installXErrorFilter()
{
    setXErrorHandler (onXError);
}

void recordXErrors()
{
    setXErrorHandler (noteXError);
}

juce::StringArray takeRecordedXErrors()
{
    const juce::ScopedLock sl (recordedLock);
    return std::exchange (recorded, {});
}

void tolerateXErrorsOn (void* display)
{
    for (auto& d : toleratedDisplays)
    {
        Display* none = nullptr;

        if (d.compare_exchange_strong (none, static_cast<Display*> (display)))
            return;
    }

    jassertfalse; // more connections than slots
}

void stopToleratingXErrorsOn (void* display)
{
    for (auto& d : toleratedDisplays)
    {
        auto* expected = static_cast<Display*> (display);
        d.compare_exchange_strong (expected, nullptr);
    }
}
