// JUCE's X declarations, where there is X (it reads this only there).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "QueuedXEvents.h"

#include "foundation/events/SharedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
namespace
{
::Display* juceDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

/** An unmapped window of JUCE's connection, which the wake-up message is
    addressed to: the server sends such a message to the window's maker only,
    and JUCE passes by messages for windows that are none of its own.
*/
struct Waker : private juce::DeletedAtShutdown
{
    Waker()
    {
        Zel::Events::SharedTimer::addCallback (tick, [this] { wakeReaderIfEventsWait(); });
    }

    ~Waker() override
    {
        if (auto* display = juceDisplay(); display != nullptr && display == windowDisplay)
        {
            juce::XWindowSystemUtilities::ScopedXLock xLock;
            juce::X11Symbols::getInstance()->xDestroyWindow (display, window);
        }

        instance = nullptr;
    }

    void wakeReaderIfEventsWait()
    {
        auto* display = juceDisplay();

        if (display == nullptr || ! QueuedXEvents::areWaiting())
            return;

        juce::XWindowSystemUtilities::ScopedXLock xLock;
        auto* x = juce::X11Symbols::getInstance();

        // Made on the connection JUCE has now (it opens one with its first window).
        if (windowDisplay != display)
        {
            ::XSetWindowAttributes attributes {};
            window = x->xCreateWindow (display, x->xRootWindow (display, x->xDefaultScreen (display)), 0, 0, 1, 1, 0, 0,
                                       InputOnly, CopyFromParent, 0, &attributes);
            messageType = x->xInternAtom (display, "_VELTRO_CHORDS_READ_EVENTS", False);
            windowDisplay = display;
        }

        ::XEvent message {};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = messageType;
        message.xclient.format = 32;
        x->xSendEvent (display, window, False, NoEventMask, &message);
        x->xFlush (display);
    }

    ::Display* windowDisplay = nullptr;
    ::Window window = 0;
    ::Atom messageType = 0;
    Zel::Events::ScopedCallback tick;

    static inline Waker* instance = nullptr;
};
} // namespace

void QueuedXEvents::handOnFromNowOn()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (Waker::instance == nullptr)
        Waker::instance = new Waker();
}

bool QueuedXEvents::areWaiting()
{
    auto* display = juceDisplay();

    if (display == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
}
#else
void QueuedXEvents::handOnFromNowOn() {}
bool QueuedXEvents::areWaiting() { return false; }
#endif
