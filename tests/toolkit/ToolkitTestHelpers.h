#pragma once

#include "common/MessagePump.h"
#include "foundation/events/SharedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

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

/** The areas a component is told to redraw, as they leave it: a cached image
    that only notes them (the component owns it once set). passOn lets the
    repaints go on to the window as usual.
*/
struct RepaintLog : juce::CachedComponentImage
{
    explicit RepaintLog (bool passOnToWindow = false)
        : passOn (passOnToWindow)
    {
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate ({ 0, 0, 100000, 100000 }); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return passOn;
    }
    void releaseResources() override {}

    /** How many noted areas meet area; forgets them all. */
    int takeHits (juce::Rectangle<int> area)
    {
        int hits = 0;

        for (auto a : areas)
            hits += a.intersects (area) ? 1 : 0;

        areas.clear();
        return hits;
    }

    bool passOn;
    std::vector<juce::Rectangle<int>> areas;
};

} // namespace ToolkitTest
