#pragma once

#include "foundation/events/SharedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Keeps a desktop window of the plug-in with its host: on every tick of the
    shared 10 ms timer it hides the window while a window of another process
    is in front, and shows it again (then runs onShownAgain) when the host's
    process comes back; onShownAgain runs again on the next ticks while the
    window has no keyboard focus yet (about half a second at most), since a
    window cannot take it before the system has shown it. An always-on-top window is asked to stay above others
    again before it shows, since window managers forget that of a hidden
    window, and it is redrawn whole. A window hidden for any other reason is
    left hidden. Message thread only; it must not outlive the window.
*/
class ForegroundFollower
{
public:
    ForegroundFollower (juce::Component& window, std::function<void()> onShownAgain = {});

    /** Whether a window of this process is in front, or the system cannot tell.
        Replaceable so that tests can stand in for the system.
    */
    std::function<bool()> isForegroundOurs;

    /** One check, as each tick runs it. */
    void check();

private:
    juce::Component& window;
    std::function<void()> onShownAgain;
    bool hiddenHere = false;
    int focusTicksLeft = 0;
    static constexpr int focusRetryTicks = 50;
    Zel::Events::ScopedCallback tick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForegroundFollower)
};
