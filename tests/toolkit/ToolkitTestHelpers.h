#pragma once

#include "common/MessagePump.h"
#include "foundation/events/SharedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ToolkitTest
{

/** Runs every message already posted to the message thread, without waiting. */
inline void dispatchPendingMessages() { MessagePump::runPending(); }

/** One tick of the shared 10 ms timer, run by hand. */
inline void tick (int count = 1)
{
    for (int i = 0; i < count; ++i)
        Zel::Events::SharedTimer::getInstance()->tick();
}

/** True when the component lets mouse clicks pass through itself and its children. */
inline bool ignoresClicks (juce::Component& c)
{
    bool self = true, children = true;
    c.getInterceptsMouseClicks (self, children);
    return ! self && ! children;
}

} // namespace ToolkitTest
