#pragma once

#include "gui/toolkit/ForegroundFollower.h"
#include "toolkit/ToolkitTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace ToolkitTest
{

/** Another application comes to the front and goes again: the always-on-top
    window hides within a tick, stays hidden, and comes back with the host.
*/
inline void expectHidesBehindOtherApplications (juce::Component& window, ForegroundFollower& follower)
{
    bool ours = true;
    follower.isForegroundOurs = [&] { return ours; };
    ASSERT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isAlwaysOnTop());

    ours = false;
    tick();
    EXPECT_FALSE (window.isVisible());
    tick();
    EXPECT_FALSE (window.isVisible());

    ours = true;
    tick();
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isOnDesktop());
    follower.isForegroundOurs = nullptr;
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
