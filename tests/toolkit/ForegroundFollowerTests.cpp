#include "gui/toolkit/ForegroundFollower.h"
#include "toolkit/ToolkitTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using ToolkitTest::tick;

namespace
{
struct ShownWindow
{
    ShownWindow() { window.setVisible (true); }
    juce::Component window;
};

/** A shown window following the foreground, which the test puts in the host's hands or not. */
struct FollowedWindow : ShownWindow
{
    explicit FollowedWindow (bool hostInFront)
        : ours (hostInFront)
    {
        follower.isForegroundOurs = [this] { return ours; };
    }

    ForegroundFollower follower { window };
    bool ours;
};
} // namespace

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

TEST (ForegroundFollower, TakesTheFocusOnReturnOnlyWhenToldAndAsksAgainWhileItCannotBeTold)
{
    using Focus = ForegroundFollower::Focus;

    struct Case
    {
        const char* name;
        std::vector<Focus> answers; ///< one per tick after the return, the last one kept
        bool focusTaken;
    };

    const Case cases[] = {
        { "take", { Focus::take }, true },
        { "leave", { Focus::leave }, false },
        { "not yet, then take", { Focus::notYet, Focus::notYet, Focus::take }, true },
        { "not yet, then leave, then take", { Focus::notYet, Focus::leave, Focus::take }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component window;
        window.setBounds (10, 10, 100, 80);
        window.addToDesktop (0);
        window.setVisible (true);

        size_t asked = 0;
        int taken = 0;
        ForegroundFollower follower (window, [&] { ++taken; }, [&] {
            return c.answers[std::min (asked++, c.answers.size() - 1)];
        });
        bool ours = false;
        follower.isForegroundOurs = [&] { return ours; };

        tick();
        ASSERT_FALSE (window.isVisible());
        EXPECT_EQ (asked, 0u) << "asked only once the host is back";

        ours = true;
        tick (5);
        EXPECT_TRUE (window.isVisible());
        EXPECT_EQ (taken > 0, c.focusTaken);
        window.removeFromDesktop();
    }
}

TEST (ForegroundFollower, ComesBackOnlyOnceAMenuOfThePlugInHasClosed)
{
    // Framing the window again would close an open menu (the click that
    // brought the host back may have opened one): the window waits for it.
    FollowedWindow f (false);
    auto& window = f.window;
    auto& ours = f.ours;
    tick();
    ASSERT_FALSE (window.isVisible());

    juce::Component menu;
    menu.setBounds (0, 0, 50, 50);
    menu.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    menu.setVisible (true);
    menu.enterModalState (false);

    ours = true;
    tick (10);
    EXPECT_FALSE (window.isVisible());

    menu.exitModalState (0);
    tick (2);
    EXPECT_TRUE (window.isVisible());
    menu.removeFromDesktop();
    MessagePump::runPending();
}

TEST (ForegroundFollower, WaitsItsSettleTicksAfterEveryReturnOfTheHost)
{
    FollowedWindow f (true);
    auto& window = f.window;
    auto& ours = f.ours;

    for (int round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE ("away and back " + std::to_string (round));
        ours = false;
        tick();
        ASSERT_FALSE (window.isVisible());

        ours = true;
        tick();
        EXPECT_FALSE (window.isVisible()) << "shown on the first tick of the return";
        tick();
        EXPECT_TRUE (window.isVisible());
    }
}

TEST (ForegroundFollower, AButtonHeldSinceBeforeTheReturnKeepsTheWindowHiddenUntilItIsReleased)
{
    FollowedWindow f (false);
    auto& window = f.window;
    auto& ours = f.ours;
    tick();
    ASSERT_FALSE (window.isVisible());

    // The button goes down while another application is in front, and is
    // still held when the host comes back (a drag that ends over the host).
    const auto released = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = released.withFlags (juce::ModifierKeys::leftButtonModifier);
    tick();

    ours = true;
    tick (10);
    EXPECT_FALSE (window.isVisible());

    juce::ModifierKeys::currentModifiers = released;
    tick (2);
    EXPECT_TRUE (window.isVisible());
}
