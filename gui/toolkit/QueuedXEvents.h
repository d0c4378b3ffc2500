#pragma once

/** Keeps X events from waiting unread in JUCE's queue.

    JUCE reads the events of its X connection when the connection has data to
    read. A request that waits for the server's answer outside that reader
    (JUCE's own drawing asks whether its last picture has arrived) takes the
    events that came meanwhile into Xlib's queue, where nothing looks for them
    until the server sends something more: an editor that a menu or window
    stood over is not drawn again, and keeps showing it, until the mouse moves.

    From the first call on, every tick of the shared timer looks at the queue
    and, when events wait in it, has the server send this connection a message
    of its own, which wakes JUCE's reader; it reads every waiting event and
    passes the message by. Until JUCE's GUI shuts down in this plug-in.
    Message thread only; nothing where there is no X.
*/
namespace QueuedXEvents
{
void handOnFromNowOn();

/** Whether X events wait in JUCE's queue unread; false without X. */
bool areWaiting();
} // namespace QueuedXEvents
