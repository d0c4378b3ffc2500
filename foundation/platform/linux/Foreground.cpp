#include "../Platform.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace Zel::Platform
{

namespace
{
    /** The X calls of the foreground check, through libxcb loaded at run time (as
        JUCE loads libX11), so that hosts without X still load the plug-in.

        xcb hands each request's error back with its reply. Xlib would send it to
        the process's one error handler, which a plug-in may neither rely on nor
        swap: the host and every other plug-in in the process share it, from
        their own threads.
    */
    struct XcbCalls
    {
        XcbCalls()
        {
            if ((lib = dlopen ("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL)) == nullptr)
                return;

            connect = (decltype (connect)) dlsym (lib, "xcb_connect");
            hasError = (decltype (hasError)) dlsym (lib, "xcb_connection_has_error");
            disconnect = (decltype (disconnect)) dlsym (lib, "xcb_disconnect");
            getSetup = (decltype (getSetup)) dlsym (lib, "xcb_get_setup");
            rootsIterator = (decltype (rootsIterator)) dlsym (lib, "xcb_setup_roots_iterator");
            nextScreen = (decltype (nextScreen)) dlsym (lib, "xcb_screen_next");
            internAtom = (decltype (internAtom)) dlsym (lib, "xcb_intern_atom");
            internAtomReply = (decltype (internAtomReply)) dlsym (lib, "xcb_intern_atom_reply");
            getProperty = (decltype (getProperty)) dlsym (lib, "xcb_get_property");
            getPropertyReply = (decltype (getPropertyReply)) dlsym (lib, "xcb_get_property_reply");
            propertyValue = (decltype (propertyValue)) dlsym (lib, "xcb_get_property_value");
            propertyValueLength = (decltype (propertyValueLength)) dlsym (lib, "xcb_get_property_value_length");

            if (connect == nullptr || hasError == nullptr || disconnect == nullptr || getSetup == nullptr || rootsIterator == nullptr || nextScreen == nullptr || internAtom == nullptr || internAtomReply == nullptr || getProperty == nullptr || getPropertyReply == nullptr || propertyValue == nullptr || propertyValueLength == nullptr)
                return;

            int screenNumber = 0;
            connection = connect (nullptr, &screenNumber);

            if (connection == nullptr || hasError (connection) != 0)
                return;

            auto screens = rootsIterator (getSetup (connection));

            for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
                nextScreen (&screens);

            if (screens.rem <= 0 || screens.data == nullptr)
                return;

            root = screens.data->root;
            activeWindowAtom = atom ("_NET_ACTIVE_WINDOW");
            pidAtom = atom ("_NET_WM_PID");
        }

        ~XcbCalls()
        {
            if (connection != nullptr)
                disconnect (connection); // also right for a connection that failed
        }

        bool isUsable() const
        {
            return connection != nullptr && hasError (connection) == 0 && root != XCB_WINDOW_NONE && activeWindowAtom != XCB_ATOM_NONE && pidAtom != XCB_ATOM_NONE;
        }

        /** An existing atom of this name, none when no client has made it. */
        xcb_atom_t atom (const char* name) const
        {
            xcb_generic_error_t* error = nullptr;
            auto* reply = internAtomReply (connection, internAtom (connection, 1, (uint16_t) strlen (name), name), &error);
            const auto result = reply != nullptr ? reply->atom : (xcb_atom_t) XCB_ATOM_NONE;
            std::free (reply);
            std::free (error);
            return result;
        }

        /** The first 32-bit item of a property; false when there is none or the
            request failed (the window may close between two requests).
        */
        bool readCardinal (xcb_window_t w, xcb_atom_t property, xcb_atom_t type, uint32_t& out) const
        {
            xcb_generic_error_t* error = nullptr;
            auto* reply = getPropertyReply (connection, getProperty (connection, 0, w, property, type, 0, 1), &error);
            const auto ok = reply != nullptr && error == nullptr && reply->format == 32 && propertyValueLength (reply) >= (int) sizeof (uint32_t);

            if (ok)
                out = *static_cast<const uint32_t*> (propertyValue (reply));

            std::free (reply);
            std::free (error);
            return ok;
        }

        void* lib = nullptr;
        xcb_connection_t* connection = nullptr;
        xcb_window_t root = XCB_WINDOW_NONE;
        xcb_atom_t activeWindowAtom = XCB_ATOM_NONE, pidAtom = XCB_ATOM_NONE;

        xcb_connection_t* (*connect) (const char*, int*) = nullptr;
        int (*hasError) (xcb_connection_t*) = nullptr;
        void (*disconnect) (xcb_connection_t*) = nullptr;
        const xcb_setup_t* (*getSetup) (xcb_connection_t*) = nullptr;
        xcb_screen_iterator_t (*rootsIterator) (const xcb_setup_t*) = nullptr;
        void (*nextScreen) (xcb_screen_iterator_t*) = nullptr;
        xcb_intern_atom_cookie_t (*internAtom) (xcb_connection_t*, uint8_t, uint16_t, const char*) = nullptr;
        xcb_intern_atom_reply_t* (*internAtomReply) (xcb_connection_t*, xcb_intern_atom_cookie_t, xcb_generic_error_t**) = nullptr;
        xcb_get_property_cookie_t (*getProperty) (xcb_connection_t*, uint8_t, xcb_window_t, xcb_atom_t, xcb_atom_t,
                                                  uint32_t, uint32_t) = nullptr;
        xcb_get_property_reply_t* (*getPropertyReply) (xcb_connection_t*, xcb_get_property_cookie_t, xcb_generic_error_t**) = nullptr;
        void* (*propertyValue) (const xcb_get_property_reply_t*) = nullptr;
        int (*propertyValueLength) (const xcb_get_property_reply_t*) = nullptr;
    };
}

bool isForegroundWindowOursOrUnknown()
{
    static XcbCalls x;

    if (! x.isUsable())
        return true;

    uint32_t active = 0, pid = 0;

    if (! x.readCardinal (x.root, x.activeWindowAtom, XCB_ATOM_WINDOW, active) || active == 0 || ! x.readCardinal (active, x.pidAtom, XCB_ATOM_CARDINAL, pid))
        return true;

    return (pid_t) pid == getpid();
}

} // namespace Zel::Platform
