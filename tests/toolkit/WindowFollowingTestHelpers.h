#pragma once

#include "common/MessagePump.h"
#include "common/XWindowProperties.h"
#include "gui/toolkit/ForegroundFollower.h"
#include "toolkit/ToolkitTestHelpers.h"

#include <gtest/gtest.h>

namespace ToolkitTest
{

/** Another application comes to the front and goes again, twice: the
    always-on-top window hides within a tick, stays hidden, and comes back with
    the host at the second tick, above other windows again each time (X property
    _NET_WM_STATE_ABOVE), although the window manager forgot that when it was
    withdrawn.
*/
inline void expectHidesBehindOtherApplications (juce::Component& window, ForegroundFollower& follower)
{
    bool ours = true;
    follower.isForegroundOurs = [&] { return ours; };
    ASSERT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isAlwaysOnTop());
    ASSERT_NE (window.getPeer(), nullptr);
    const auto handle = (unsigned long) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ours = false;
        tick();
        EXPECT_FALSE (window.isVisible());

        // Where no window manager withdraws the window, the test does what one does.
        XWindowProperties::forgetWindowStates (handle);
        tick();
        EXPECT_FALSE (window.isVisible());

        // Back from the second tick on (a click that brought the host back
        // has reached the plug-in by then).
        ours = true;
        tick();
        EXPECT_FALSE (window.isVisible());
        tick();
        EXPECT_TRUE (window.isVisible());
        EXPECT_TRUE (window.isOnDesktop());
        // A window manager takes the state over once it has mapped the window again.
        EXPECT_TRUE (MessagePump::runUntil ([handle] { return XWindowProperties::windowStates (handle).contains ("_NET_WM_STATE_ABOVE"); }))
            << "hang: not above other windows again";
    }

    follower.isForegroundOurs = nullptr;
}

} // namespace ToolkitTest
