#include "../Platform.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <optional>
#include <unistd.h>
#include <vector>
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
            queryTree = (decltype (queryTree)) dlsym (lib, "xcb_query_tree");
            queryTreeReply = (decltype (queryTreeReply)) dlsym (lib, "xcb_query_tree_reply");
            changePropertyChecked = (decltype (changePropertyChecked)) dlsym (lib, "xcb_change_property_checked");
            requestCheck = (decltype (requestCheck)) dlsym (lib, "xcb_request_check");
            sendEvent = (decltype (sendEvent)) dlsym (lib, "xcb_send_event");
            flush = (decltype (flush)) dlsym (lib, "xcb_flush");
            queryTreeChildren = (decltype (queryTreeChildren)) dlsym (lib, "xcb_query_tree_children");
            queryTreeChildrenLength = (decltype (queryTreeChildrenLength)) dlsym (lib, "xcb_query_tree_children_length");
            getWindowAttributes = (decltype (getWindowAttributes)) dlsym (lib, "xcb_get_window_attributes");
            getWindowAttributesReply = (decltype (getWindowAttributesReply)) dlsym (lib, "xcb_get_window_attributes_reply");
            translateCoordinates = (decltype (translateCoordinates)) dlsym (lib, "xcb_translate_coordinates");
            translateCoordinatesReply = (decltype (translateCoordinatesReply)) dlsym (lib, "xcb_translate_coordinates_reply");

            if (connect == nullptr || hasError == nullptr || disconnect == nullptr || getSetup == nullptr || rootsIterator == nullptr || nextScreen == nullptr || internAtom == nullptr || internAtomReply == nullptr || getProperty == nullptr || getPropertyReply == nullptr || propertyValue == nullptr || propertyValueLength == nullptr || queryTree == nullptr || queryTreeReply == nullptr || changePropertyChecked == nullptr || requestCheck == nullptr || sendEvent == nullptr || flush == nullptr || queryTreeChildren == nullptr || queryTreeChildrenLength == nullptr || getWindowAttributes == nullptr || getWindowAttributesReply == nullptr || translateCoordinates == nullptr || translateCoordinatesReply == nullptr)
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

            // Made when missing (as JUCE makes them for its windows): an atom
            // looked up before anyone made it would stay none for good.
            root = screens.data->root;
            activeWindowAtom = atom ("_NET_ACTIVE_WINDOW", true);
            pidAtom = atom ("_NET_WM_PID", true);
        }

        ~XcbCalls()
        {
            if (connection != nullptr)
                disconnect (connection); // also right for a connection that failed
        }

        bool isConnected() const
        {
            return connection != nullptr && hasError (connection) == 0 && root != XCB_WINDOW_NONE;
        }

        bool isUsable() const
        {
            return connection != nullptr && hasError (connection) == 0 && root != XCB_WINDOW_NONE && activeWindowAtom != XCB_ATOM_NONE && pidAtom != XCB_ATOM_NONE;
        }

        /** An existing atom of this name, none when no client has made it
            (made when create is set).
        */
        xcb_atom_t atom (const char* name, bool create = false) const
        {
            xcb_generic_error_t* error = nullptr;
            auto* reply = internAtomReply (connection, internAtom (connection, create ? 0 : 1, (uint16_t) strlen (name), name), &error);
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

        /** Up to maxItems 32-bit items of a property; empty when there are none
            or the request failed.
        */
        std::vector<uint32_t> readItems (xcb_window_t w, xcb_atom_t property, xcb_atom_t type, uint32_t maxItems) const
        {
            std::vector<uint32_t> items;
            xcb_generic_error_t* error = nullptr;
            auto* reply = getPropertyReply (connection, getProperty (connection, 0, w, property, type, 0, maxItems), &error);

            if (reply != nullptr && error == nullptr && reply->format == 32)
            {
                const auto* data = static_cast<const uint32_t*> (propertyValue (reply));
                items.assign (data, data + propertyValueLength (reply) / (int) sizeof (uint32_t));
            }

            std::free (reply);
            std::free (error);
            return items;
        }

        /** The window's ancestor that is a child of the root: the top-level
            window a window manager stacks. None when the window is gone.
        */
        xcb_window_t topLevelOf (xcb_window_t w) const
        {
            return ancestorBelowRoot (w, XCB_ATOM_NONE);
        }

        /** The window's top-level client window: of the window and its
            ancestors below the root, the nearest that carries WM_STATE (the
            window a window manager frames and names in its lists), else the
            root's child. None when the window is gone.
        */
        xcb_window_t clientWindowOf (xcb_window_t w) const
        {
            return ancestorBelowRoot (w, atom ("WM_STATE", true));
        }

        /** Of the window and its ancestors below the root, the nearest that
            carries the property (none: no property stops the walk), else the
            root's child. None when the window is gone.
        */
        xcb_window_t ancestorBelowRoot (xcb_window_t w, xcb_atom_t stopAt) const
        {
            for (int depth = 0; depth < maxWindowDepth && w != XCB_WINDOW_NONE; ++depth)
            {
                if (stopAt != XCB_ATOM_NONE && hasProperty (w, stopAt))
                    return w;

                xcb_generic_error_t* error = nullptr;
                auto* reply = queryTreeReply (connection, queryTree (connection, w), &error);
                const auto parent = reply != nullptr && error == nullptr ? reply->parent : (xcb_window_t) XCB_WINDOW_NONE;
                const auto treeRoot = reply != nullptr ? reply->root : (xcb_window_t) XCB_WINDOW_NONE;
                std::free (reply);
                std::free (error);

                if (parent == XCB_WINDOW_NONE)
                    return XCB_WINDOW_NONE;

                if (parent == treeRoot)
                    return w;

                w = parent;
            }

            return XCB_WINDOW_NONE;
        }

        /** Whether the window has the property, of any type. */
        bool hasProperty (xcb_window_t w, xcb_atom_t property) const
        {
            xcb_generic_error_t* error = nullptr;
            auto* reply = getPropertyReply (connection, getProperty (connection, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), &error);
            const auto has = reply != nullptr && error == nullptr && reply->type != XCB_ATOM_NONE;
            std::free (reply);
            std::free (error);
            return has;
        }

        /** The root's children, from the bottom of the stacking order to the top. */
        std::vector<xcb_window_t> topLevelWindows() const
        {
            std::vector<xcb_window_t> children;
            xcb_generic_error_t* error = nullptr;
            auto* reply = queryTreeReply (connection, queryTree (connection, root), &error);

            if (reply != nullptr && error == nullptr)
            {
                const auto* first = queryTreeChildren (reply);
                children.assign (first, first + queryTreeChildrenLength (reply));
            }

            std::free (reply);
            std::free (error);
            return children;
        }

        /** The window's map state, or none when it is gone. */
        std::optional<uint8_t> mapState (xcb_window_t w) const
        {
            xcb_generic_error_t* error = nullptr;
            auto* reply = getWindowAttributesReply (connection, getWindowAttributes (connection, w), &error);
            std::optional<uint8_t> state;

            if (reply != nullptr && error == nullptr)
                state = reply->map_state;

            std::free (reply);
            std::free (error);
            return state;
        }

        /** Where the window's top-left corner stands in the root window, or
            none when the window is gone.
        */
        std::optional<ScreenPosition> rootPosition (xcb_window_t w) const
        {
            xcb_generic_error_t* error = nullptr;
            auto* reply = translateCoordinatesReply (connection, translateCoordinates (connection, w, root, 0, 0), &error);
            std::optional<ScreenPosition> position;

            if (reply != nullptr && error == nullptr)
                position = ScreenPosition { reply->dst_x, reply->dst_y };

            std::free (reply);
            std::free (error);
            return position;
        }

        /** Sets a property of 32-bit items and waits until the server has
            taken it, so that it holds before any later request of JUCE's own
            connection (mapping the window) is handled.
        */
        bool setProperty (xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const uint32_t* items, uint32_t count) const
        {
            auto* error = requestCheck (connection, changePropertyChecked (connection, XCB_PROP_MODE_REPLACE, w, property, type, 32, count, items));
            const auto ok = error == nullptr;
            std::free (error);
            return ok;
        }

        /** Sends a 32-bit client message about window w to the root window, as
            the window manager expects requests to change a mapped window's state.
        */
        void sendToWindowManager (xcb_window_t w, xcb_atom_t type, const uint32_t (&data)[5]) const
        {
            xcb_client_message_event_t event {};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = w;
            event.type = type;

            for (size_t i = 0; i < 5; ++i)
                event.data.data32[i] = data[i];

            sendEvent (connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*> (&event));
            flush (connection);
        }

        static constexpr int maxWindowDepth = 64;
        static constexpr uint32_t maxStateItems = 64;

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
        xcb_query_tree_cookie_t (*queryTree) (xcb_connection_t*, xcb_window_t) = nullptr;
        xcb_query_tree_reply_t* (*queryTreeReply) (xcb_connection_t*, xcb_query_tree_cookie_t, xcb_generic_error_t**) = nullptr;
        xcb_void_cookie_t (*changePropertyChecked) (xcb_connection_t*, uint8_t, xcb_window_t, xcb_atom_t, xcb_atom_t,
                                                    uint8_t, uint32_t, const void*) = nullptr;
        xcb_generic_error_t* (*requestCheck) (xcb_connection_t*, xcb_void_cookie_t) = nullptr;
        xcb_void_cookie_t (*sendEvent) (xcb_connection_t*, uint8_t, xcb_window_t, uint32_t, const char*) = nullptr;
        int (*flush) (xcb_connection_t*) = nullptr;
        xcb_window_t* (*queryTreeChildren) (const xcb_query_tree_reply_t*) = nullptr;
        int (*queryTreeChildrenLength) (const xcb_query_tree_reply_t*) = nullptr;
        xcb_get_window_attributes_cookie_t (*getWindowAttributes) (xcb_connection_t*, xcb_window_t) = nullptr;
        xcb_get_window_attributes_reply_t* (*getWindowAttributesReply) (xcb_connection_t*, xcb_get_window_attributes_cookie_t,
                                                                        xcb_generic_error_t**) = nullptr;
        xcb_translate_coordinates_cookie_t (*translateCoordinates) (xcb_connection_t*, xcb_window_t, xcb_window_t, int16_t, int16_t) = nullptr;
        xcb_translate_coordinates_reply_t* (*translateCoordinatesReply) (xcb_connection_t*, xcb_translate_coordinates_cookie_t,
                                                                         xcb_generic_error_t**) = nullptr;
    };

    XcbCalls& xcb()
    {
        static XcbCalls x;
        return x;
    }
}

bool createWindowManagerAtoms()
{
    // The names that JUCE 7's X11 layer reads with only_if_exists.
    static constexpr const char* names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW",
                                             "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                                             "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" };
    auto& x = xcb();

    if (x.connection == nullptr || x.hasError (x.connection) != 0)
        return false;

    for (auto* name : names)
        if (x.atom (name, true) == XCB_ATOM_NONE)
            return false;

    return true;
}

bool isForegroundWindowOursOrUnknown()
{
    auto& x = xcb();

    if (! x.isUsable())
        return true;

    uint32_t active = 0, pid = 0;

    if (! x.readCardinal (x.root, x.activeWindowAtom, XCB_ATOM_WINDOW, active) || active == 0 || ! x.readCardinal (active, x.pidAtom, XCB_ATOM_CARDINAL, pid))
        return true;

    return (pid_t) pid == getpid();
}

std::optional<bool> isForegroundWindowHolding (void* window)
{
    auto& x = xcb();
    const auto w = (xcb_window_t) (uintptr_t) window;
    uint32_t active = 0;

    if (! x.isUsable() || w == XCB_WINDOW_NONE || ! x.readCardinal (x.root, x.activeWindowAtom, XCB_ATOM_WINDOW, active) || active == 0)
        return std::nullopt;

    const auto client = x.clientWindowOf (w);

    if (client == XCB_WINDOW_NONE)
        return std::nullopt;

    return client == (xcb_window_t) active;
}

bool keepUnfocusedWhenShown (void* window)
{
    auto& x = xcb();
    const auto w = (xcb_window_t) (uintptr_t) window;

    if (! x.isConnected() || w == XCB_WINDOW_NONE)
        return false;

    const auto userTime = x.atom ("_NET_WM_USER_TIME", true);

    if (userTime == XCB_ATOM_NONE)
        return false;

    // Set before the window is mapped: a window manager reads it then.
    const uint32_t never[] = { 0 };
    return x.setProperty (w, userTime, XCB_ATOM_CARDINAL, never, 1);
}

bool keepInFrontOf (void* window, void* owner)
{
    auto& x = xcb();
    const auto w = (xcb_window_t) (uintptr_t) window;

    if (! x.isUsable() || w == XCB_WINDOW_NONE || owner == nullptr)
        return false;

    // The owner may be a plug-in's window embedded in the host's: the window
    // manager keeps a dialog in front of the host's application window around
    // it (not of its own frame, nor of the embedding).
    const auto ownerTop = x.clientWindowOf ((xcb_window_t) (uintptr_t) owner);
    const auto windowType = x.atom ("_NET_WM_WINDOW_TYPE", true);
    const auto dialogType = x.atom ("_NET_WM_WINDOW_TYPE_DIALOG", true);

    if (ownerTop == XCB_WINDOW_NONE || ownerTop == w)
        return false;

    const uint32_t transientFor[] = { ownerTop };
    const uint32_t dialog[] = { dialogType };

    return x.setProperty (w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, transientFor, 1) && (windowType == XCB_ATOM_NONE || dialogType == XCB_ATOM_NONE || x.setProperty (w, windowType, XCB_ATOM_ATOM, dialog, 1));
}

bool isWindowShownOrUnknown (void* window)
{
    auto& x = xcb();
    const auto w = (xcb_window_t) (uintptr_t) window;

    if (! x.isConnected() || w == XCB_WINDOW_NONE)
        return true;

    const auto state = x.mapState (w);
    return ! state.has_value() || *state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<ScreenPosition> getWindowScreenPosition (void* window)
{
    auto& x = xcb();
    const auto w = (xcb_window_t) (uintptr_t) window;

    if (! x.isConnected() || w == XCB_WINDOW_NONE)
        return std::nullopt;

    // Asked of the server each time: the window may be embedded in a host's,
    // which the host (and the window manager) moves without telling it.
    return x.rootPosition (w);
}

bool isInFrontOfOrUnknown (void* window, void* owner)
{
    auto& x = xcb();
    const auto w = (xcb_window_t) (uintptr_t) window;
    const auto o = (xcb_window_t) (uintptr_t) owner;

    if (! x.isConnected() || w == XCB_WINDOW_NONE || o == XCB_WINDOW_NONE)
        return true;

    // Window managers stack the root's children (frames, or the windows
    // themselves without one): compare the two that hold the windows.
    const auto windowTop = x.topLevelOf (w);
    const auto ownerTop = x.topLevelOf (o);

    if (windowTop == XCB_WINDOW_NONE || ownerTop == XCB_WINDOW_NONE || windowTop == ownerTop)
        return true;

    const auto order = x.topLevelWindows();
    const auto windowPlace = std::find (order.begin(), order.end(), windowTop);
    const auto ownerPlace = std::find (order.begin(), order.end(), ownerTop);

    if (windowPlace == order.end() || ownerPlace == order.end())
        return true;

    return windowPlace > ownerPlace;
}

bool keepAboveOtherWindows (void* window)
{
    auto& x = xcb();
    const auto w = (xcb_window_t) (uintptr_t) window;

    if (! x.isConnected() || w == XCB_WINDOW_NONE)
        return false;

    const auto state = x.atom ("_NET_WM_STATE", true);
    const auto above = x.atom ("_NET_WM_STATE_ABOVE", true);

    if (state == XCB_ATOM_NONE || above == XCB_ATOM_NONE)
        return false;

    // The states the window still has are kept (a window manager that did not
    // clear them left ABOVE there too).
    auto states = x.readItems (w, state, XCB_ATOM_ATOM, XcbCalls::maxStateItems);

    if (std::find (states.begin(), states.end(), above) == states.end())
        states.push_back (above);

    if (! x.setProperty (w, state, XCB_ATOM_ATOM, states.data(), (uint32_t) states.size()))
        return false;

    // Add (1) ABOVE, asked by a normal application (1).
    constexpr uint32_t addState = 1, normalApplication = 1;
    x.sendToWindowManager (w, state, { addState, above, 0, normalApplication, 0 });
    return true;
}

} // namespace Zel::Platform
