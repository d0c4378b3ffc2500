#include <gtest/gtest.h>

#include "common/MessagePump.h"

// JUCE's X declarations after the test framework's, whose names they would clash with.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/toolkit/QueuedXEvents.h"

TEST (QueuedXEvents, EventsThatARequestTookIntoTheQueueAreReadWithoutMoreComingFromTheServer)
{
    QueuedXEvents::handOnFromNowOn();

    // A window of JUCE's that nothing draws into, so that no answer about its
    // drawing comes from the server meanwhile.
    juce::Component window;
    window.setSize (40, 40);
    window.addToDesktop (0);
    auto* x = juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE (display, nullptr);
    ASSERT_TRUE (MessagePump::runUntil ([] { return ! QueuedXEvents::areWaiting(); }));

    // An event for the window (of a kind JUCE passes by) arrives while a
    // request waits for its answer: the event lands in Xlib's queue, and the
    // connection has nothing more to read, which is all JUCE's reader looks at.
    ::XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (::Window) window.getPeer()->getNativeHandle();
    event.xclient.message_type = x->xInternAtom (display, "_VELTRO_TEST_EVENT", False);
    event.xclient.format = 32;

    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        x->xSendEvent (display, event.xclient.window, False, NoEventMask, &event);
        x->xSync (display, False);
    }

    ASSERT_TRUE (QueuedXEvents::areWaiting());

    // The shared timer's ticks have JUCE read it.
    EXPECT_TRUE (MessagePump::runUntil ([] { return ! QueuedXEvents::areWaiting(); }))
        << "hang: the event stays unread in the queue";

    window.removeFromDesktop();
}
