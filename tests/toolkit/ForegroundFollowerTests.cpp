#include "gui/toolkit/ForegroundFollower.h"
#include "toolkit/ToolkitTestHelpers.h"

#include <gtest/gtest.h>

using ToolkitTest::tick;

TEST (ForegroundFollower, HidesWhileAnotherProcessIsInFrontAndShowsOnlyWhatItHid)
{
    juce::Component window;
    window.setVisible (true);
    int shownAgain = 0;
    ForegroundFollower follower (window, [&] { ++shownAgain; });
    bool ours = true;
    follower.isForegroundOurs = [&] { return ours; };

    tick();
    EXPECT_TRUE (window.isVisible());

    ours = false;
    tick (2);
    EXPECT_FALSE (window.isVisible());

    ours = true;
    tick (2);
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (shownAgain, 1);

    // Hidden by its owner: the host coming back does not show it.
    window.setVisible (false);
    ours = false;
    tick();
    ours = true;
    tick();
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (shownAgain, 1);
}
