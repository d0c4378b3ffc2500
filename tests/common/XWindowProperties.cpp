/*
 * Queries and drives X windows for the tests over xcb. Each call opens a Connection of its own and
 * closes it on return, so no state is kept between calls. Property reads go through
 * Connection::cardinals, window searches walk the root's direct children, and input is faked with
 * send_event; clickAt first uses deepestOn to find the window under the point. Requests that can
 * fail are sent checked, or read with an error out-parameter, so their errors come back with the
 * reply, and every reply is released with std::free. Functions that test ok() return an empty or
 * zero result when the connection failed.
 */
#include "common/XWindowProperties.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace XWindowProperties
{
namespace
{
    /** One connection and a reply freed with it. */
    struct Connection
    {
        // Null name and screen connect to the display in DISPLAY; xcb_connect returns a connection
        // object even when it fails, so callers test ok() before relying on it.
        Connection()
            : c (xcb_connect (nullptr, nullptr))
        {
        }
        // Disconnects on scope exit, so the connection lives exactly as long as the call that made
        // it.
        ~Connection() { xcb_disconnect (c); }

        bool ok() const { return xcb_connection_has_error (c) == 0; }

        // Takes the root of the first screen listed in the setup.
        xcb_window_t root() const { return xcb_setup_roots_iterator (xcb_get_setup (c)).data->root; }

        xcb_atom_t atom (const char* name, bool create = false) const
        {
            // With create false, only_if_exists is 1, so an unknown name gives XCB_ATOM_NONE
            // instead of making a new atom; a missing reply gives NONE too.
            auto* reply = xcb_intern_atom_reply (c, xcb_intern_atom (c, create ? 0 : 1, (uint16_t) std::strlen (name), name), nullptr);
            const auto a = reply != nullptr ? reply->atom : (xcb_atom_t) XCB_ATOM_NONE;
            std::free (reply);
            return a;
        }

        // Reads at most 64 32-bit items from the start of a property of the given type. A vanished
        // window, an error, or a format other than 32 leaves the result empty. The value length is
        // in bytes, so 12 bytes give three items.
        std::vector<uint32_t> cardinals (xcb_window_t w, xcb_atom_t property, xcb_atom_t type) const
        {
            std::vector<uint32_t> items;
            xcb_generic_error_t* error = nullptr;
            auto* reply = xcb_get_property_reply (c, xcb_get_property (c, 0, w, property, type, 0, 64), &error);

            if (reply != nullptr && error == nullptr && reply->format == 32)
            {
                auto* data = static_cast<const uint32_t*> (xcb_get_property_value (reply));
                items.assign (data, data + xcb_get_property_value_length (reply) / 4);
            }

            std::free (reply);
            // Both are freed whichever of them came back; freeing a null pointer does nothing.
            std::free (error);
            return items;
        }

        // Owned by this object and disconnected by its destructor.
        xcb_connection_t* c;
    };

    unsigned long transientForOn (const Connection& x, xcb_window_t w)
    {
        const auto items = x.cardinals (w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        // Only the first item counts, and 0 stands for no owner.
        return items.empty() ? 0 : items[0];
    }

    /** The deepest window under a point of w, and the point in its coordinates. */
    std::pair<xcb_window_t, juce::Point<int>> deepestOn (const Connection& x, xcb_window_t w, juce::Point<int> at)
    {
        // Descends one level per pass. Each pass asks which child of w holds the point, then moves
        // the point into that child's coordinates. A failed connection returns w and the point
        // unchanged.
        while (x.ok())
        {
            // Translating from w to w itself converts nothing; the reply is read only for the
            // child of w that contains the point.
            auto* reply = xcb_translate_coordinates_reply (x.c, xcb_translate_coordinates (x.c, w, w, (int16_t) at.x, (int16_t) at.y), nullptr);
            const auto child = reply != nullptr ? reply->child : (xcb_window_t) XCB_WINDOW_NONE;
            std::free (reply);

            if (child == XCB_WINDOW_NONE)
                break;

            // A child whose origin is at (10, 10) in w turns point (50, 30) into (40, 20).
            // Coordinates are cast to int16_t, so they must stay within that range.
            reply = xcb_translate_coordinates_reply (x.c, xcb_translate_coordinates (x.c, w, child, (int16_t) at.x, (int16_t) at.y), nullptr);

            // If the child vanished in between, the walk stops at the last window it reached.
            if (reply == nullptr)
                break;

            at = { reply->dst_x, reply->dst_y };
            std::free (reply);
            w = child;
        }

        return { w, at };
    }

    /** A button press, release or pointer motion, sent to w as the server delivers it. */
    void sendPointerEvent (const Connection& x, xcb_window_t w, uint8_t type, juce::Point<int> at, uint8_t button,
                           uint16_t state, uint32_t mask)
    {
        xcb_button_press_event_t event {}; // press, release and motion share this layout
        event.response_type = type;
        event.detail = button;
        event.root = x.root();
        event.event = w;
        event.event_x = (int16_t) at.x;
        event.event_y = (int16_t) at.y;
        event.state = state;
        event.same_screen = 1;
        // With propagate set to 1, a window that has not selected mask hands the event up to the
        // nearest ancestor that has. The checked request waits for the server's answer, and any
        // error is discarded.
        std::free (xcb_request_check (x.c, xcb_send_event_checked (x.c, 1, w, mask, reinterpret_cast<const char*> (&event))));
    }
} // namespace

unsigned long transientFor (unsigned long window)
{
    Connection x;
    // 0 both when the property is unset and when no connection could be made.
    return x.ok() ? transientForOn (x, (xcb_window_t) window) : 0;
}

namespace
{
    juce::StringArray atomNames (const char* property, unsigned long window)
    {
        Connection x;
        juce::StringArray names;

        if (! x.ok())
            return names;

        // Each ATOM item costs one name lookup; an atom whose lookup fails is left out, not added
        // as an empty name.
        for (auto a : x.cardinals ((xcb_window_t) window, x.atom (property), XCB_ATOM_ATOM))
        {
            if (auto* reply = xcb_get_atom_name_reply (x.c, xcb_get_atom_name (x.c, a), nullptr))
            {
                names.add (juce::String (xcb_get_atom_name_name (reply), (size_t) xcb_get_atom_name_name_length (reply)));
                std::free (reply);
            }
        }

        return names;
    }
} // namespace

juce::StringArray windowStates (unsigned long window)
{
    return atomNames ("_NET_WM_STATE", window);
}

void forgetWindowStates (unsigned long window)
{
    Connection x;

    // Deleting a property that does not exist is no error, so this works on a window that never
    // had states.
    if (x.ok())
        std::free (xcb_request_check (x.c, xcb_delete_property_checked (x.c, (xcb_window_t) window, x.atom ("_NET_WM_STATE"))));
}

juce::StringArray windowTypes (unsigned long window)
{
    Connection x;
    juce::StringArray names;

    if (! x.ok())
        return names;

    // Same walk as atomNames, over the window-type property.
    for (auto a : x.cardinals ((xcb_window_t) window, x.atom ("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM))
    {
        if (auto* reply = xcb_get_atom_name_reply (x.c, xcb_get_atom_name (x.c, a), nullptr))
        {
            names.add (juce::String (xcb_get_atom_name_name (reply), (size_t) xcb_get_atom_name_name_length (reply)));
            std::free (reply);
        }
    }

    return names;
}

std::vector<unsigned long> windowsTransientFor (unsigned long owner)
{
    Connection x;
    std::vector<unsigned long> found;

    if (! x.ok())
        return found;

    // Only direct children of the root are searched, so a window nested deeper is not found even
    // if its WM_TRANSIENT_FOR matches.
    if (auto* tree = xcb_query_tree_reply (x.c, xcb_query_tree (x.c, x.root()), nullptr))
    {
        const auto* children = xcb_query_tree_children (tree);

        for (int i = 0; i < xcb_query_tree_children_length (tree); ++i)
            if (transientForOn (x, children[i]) == owner)
                found.push_back (children[i]);

        std::free (tree);
    }

    return found;
}

unsigned long deepestWindowAt (unsigned long window, juce::Point<int> at)
{
    Connection x;
    // ok() is not tested here; deepestOn's loop does, and on failure it returns the window itself.
    return deepestOn (x, (xcb_window_t) window, at).first;
}

void resize (unsigned long window, int width, int height)
{
    Connection x;
    // X takes configure values in mask-bit order, and width's bit comes before height's, so the
    // array holds width then height.
    const uint32_t size[] = { (uint32_t) width, (uint32_t) height };
    std::free (xcb_request_check (x.c, xcb_configure_window_checked (x.c, (xcb_window_t) window,
                                                                     XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size)));
}

void pressEscape (unsigned long window)
{
    constexpr unsigned int escapeKeysym = 0xff1b;
    pressKey (window, escapeKeysym);
}

void pressKey (unsigned long window, unsigned int keySymbol)
{
    Connection x;
    const auto* setup = xcb_get_setup (x.c);
    const auto first = setup->min_keycode;
    // The keycode range is inclusive: min 8 and max 255 give 248 keycodes, which fits in uint8_t.
    const auto count = (uint8_t) (setup->max_keycode - first + 1);
    xcb_keycode_t code = 0;

    if (auto* map = xcb_get_keyboard_mapping_reply (x.c, xcb_get_keyboard_mapping (x.c, first, count), nullptr))
    {
        const auto* keysyms = xcb_get_keyboard_mapping_keysyms (map);

        // Only the first keysym column of each keycode (at k * keysyms_per_keycode) is compared,
        // and the first match wins. If nothing matches, code stays 0.
        for (int k = 0; k < count && code == 0; ++k)
            if (keysyms[k * map->keysyms_per_keycode] == keySymbol)
                code = (xcb_keycode_t) (first + k);

        std::free (map);
    }

    // The press is sent before the release, each with the event mask that selects it.
    for (auto type : { (uint8_t) XCB_KEY_PRESS, (uint8_t) XCB_KEY_RELEASE })
    {
        xcb_key_press_event_t event {}; // a release has the same layout
        event.response_type = type;
        event.detail = code;
        event.root = x.root();
        event.event = (xcb_window_t) window;
        event.same_screen = 1;
        std::free (xcb_request_check (x.c, xcb_send_event_checked (x.c, 1, (xcb_window_t) window,
                                                                   type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                                                                   reinterpret_cast<const char*> (&event))));
    }
}

void sendLeftDrag (unsigned long window, juce::Point<int> from, const std::vector<juce::Point<int>>& to)
{
    Connection x;
    const auto w = (xcb_window_t) window;
    // The press state is 0 because X reports the state from before the event. The motions and the
    // release carry Button1 in their state, since the button is held through them.
    sendPointerEvent (x, w, XCB_BUTTON_PRESS, from, 1, 0, XCB_EVENT_MASK_BUTTON_PRESS);

    for (auto point : to)
        sendPointerEvent (x, w, XCB_MOTION_NOTIFY, point, 0, XCB_BUTTON_MASK_1, XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_1_MOTION);

    // With no drag points, the release happens where the press did.
    sendPointerEvent (x, w, XCB_BUTTON_RELEASE, to.empty() ? from : to.back(), 1, XCB_BUTTON_MASK_1, XCB_EVENT_MASK_BUTTON_RELEASE);
}

void clickAt (unsigned long window, juce::Point<int> at, bool rightButton)
{
    Connection x;
    // The click goes to the deepest window, with the point in that window's coordinates, not to
    // the window passed in.
    const auto [target, point] = deepestOn (x, (xcb_window_t) window, at);
    const auto button = (uint8_t) (rightButton ? 3 : 1);
    // A motion comes first, so the target sees the pointer at the point before the button goes
    // down.
    sendPointerEvent (x, target, XCB_MOTION_NOTIFY, point, 0, 0, XCB_EVENT_MASK_POINTER_MOTION);
    sendPointerEvent (x, target, XCB_BUTTON_PRESS, point, button, 0, XCB_EVENT_MASK_BUTTON_PRESS);
    // The release state holds the pressed button: Button3's mask for a right click, Button1's for
    // a left one.
    sendPointerEvent (x, target, XCB_BUTTON_RELEASE, point, button, rightButton ? XCB_BUTTON_MASK_3 : XCB_BUTTON_MASK_1,
                      XCB_EVENT_MASK_BUTTON_RELEASE);
}

std::vector<unsigned long> shownWindowsOfThisProcess()
{
    return shownWindowsOfProcess ((int) getpid());
}

juce::Point<int> windowSize (unsigned long window)
{
    Connection x;
    juce::Point<int> size;

    // A vanished window gives no reply and leaves the size at 0, 0.
    if (auto* geometry = xcb_get_geometry_reply (x.c, xcb_get_geometry (x.c, (xcb_window_t) window), nullptr))
    {
        size = { geometry->width, geometry->height };
        std::free (geometry);
    }

    return size;
}

std::vector<unsigned long> shownWindowsOfProcess (int processId)
{
    Connection x;
    std::vector<unsigned long> shown;

    if (! x.ok())
        return shown;

    const auto pidAtom = x.atom ("_NET_WM_PID");

    if (auto* tree = xcb_query_tree_reply (x.c, xcb_query_tree (x.c, x.root()), nullptr))
    {
        const auto* children = xcb_query_tree_children (tree);

        for (int i = 0; i < xcb_query_tree_children_length (tree); ++i)
        {
            // A window counts only when its PID property has exactly one item equal to processId
            // and it is viewable, that is mapped with all its ancestors mapped.
            const auto pid = x.cardinals (children[i], pidAtom, XCB_ATOM_CARDINAL);
            auto* attributes = xcb_get_window_attributes_reply (x.c, xcb_get_window_attributes (x.c, children[i]), nullptr);

            if (attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE && pid.size() == 1 && (int) pid[0] == processId)
                shown.push_back (children[i]);

            std::free (attributes);
        }

        std::free (tree);
    }

    return shown;
}

int countShownWindowsOfThisProcess()
{
    return (int) shownWindowsOfThisProcess().size();
}

juce::String windowName (unsigned long window)
{
    Connection x;
    juce::String name;

    if (! x.ok())
        return name;

    // 1024 longs allow names of up to 4096 bytes; anything longer is cut off.
    constexpr uint32_t maxLongs = 1024;
    xcb_generic_error_t* error = nullptr;
    // Any property type is accepted, but only 8-bit data is decoded, as UTF-8.
    auto* reply = xcb_get_property_reply (x.c, xcb_get_property (x.c, 0, (xcb_window_t) window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, maxLongs), &error);

    if (reply != nullptr && error == nullptr && reply->format == 8)
        name = juce::String::fromUTF8 (static_cast<const char*> (xcb_get_property_value (reply)), xcb_get_property_value_length (reply));

    std::free (reply);
    std::free (error);
    return name;
}

} // namespace XWindowProperties
