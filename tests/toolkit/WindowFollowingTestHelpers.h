#pragma once

#include "gui/toolkit/ForegroundFollower.h"
#include "toolkit/ToolkitTestHelpers.h"

#include <gtest/gtest.h>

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

} // namespace ToolkitTest
