#pragma once

#include <juce_events/juce_events.h>
#include <functional>

namespace Zel
{

/** A copyable function object holding one function; the form in which work is
    handed to the message thread.
*/
struct CallbackFunc
{
    std::function<void()> function;

    void operator()() const { function(); }
};

/** Posts a copy of f to the message thread; returns what callAsync returns. */
bool postToMessageThread (const std::function<void()>& f);

/** True on the message thread (creates the message manager if needed). */
bool isMessageThread();

/** Whether a message posted now would be delivered: a message manager exists
    and is not shutting down. Creates nothing.
*/
bool canPostMessages();

} // namespace Zel
