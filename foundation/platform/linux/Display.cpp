#include "../Platform.h"

#include <cstdlib>
#include <dlfcn.h>
#include <xcb/xcb.h>

namespace Zel::Platform
{

bool canShowWindows()
{
    const auto* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == 0)
        return false;

    // Loaded at run time, as JUCE loads libX11: a system without X still runs the headless forms.
    auto* lib = dlopen ("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);

    if (lib == nullptr)
        return false;

    auto connect = (decltype (&xcb_connect)) dlsym (lib, "xcb_connect");
    auto hasError = (decltype (&xcb_connection_has_error)) dlsym (lib, "xcb_connection_has_error");
    auto disconnect = (decltype (&xcb_disconnect)) dlsym (lib, "xcb_disconnect");
    auto usable = false;

    if (connect != nullptr && hasError != nullptr && disconnect != nullptr)
    {
        auto* connection = connect (name, nullptr);
        usable = connection != nullptr && hasError (connection) == 0;

        if (connection != nullptr)
            disconnect (connection); // also right for a connection that failed
    }

    // Left loaded: JUCE's libX11 uses the same library.
    return usable;
}

} // namespace Zel::Platform
