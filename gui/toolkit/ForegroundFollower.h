#pragma once

#include "foundation/events/SharedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Keeps a desktop window of the plug-in with its host: on every tick of the
    shared 10 ms timer it hides the window while a window of another process
    is in front, and shows it again when the host's process is back (from the
    second tick on, and not while a menu of the plug-in is open or a mouse
    button is held: framing the window again would close that menu). An
    always-on-top window is asked to stay above others again before it shows,
    since window managers forget that of a hidden window, and it is redrawn
    whole. The system is asked not to focus it by itself when it shows (the
    user may be clicking into another window of the host just then). A window
    hidden for any other reason is left hidden.

    With takeFocus, the window shown again takes the keyboard focus through
    it when focusOnReturn says so; "leave" keeps it off (the host came back
    with a window that keeps the keyboard, with a click into it, say, which
    must not be lost), "not yet" asks again on the next ticks (the system has
    not yet said which window is in front). A window cannot take the focus
    before the system has shown it, so takeFocus runs again on the next ticks
    while the window has no focus yet, for about half a second at most.
    Message thread only; it must not outlive the window.
*/
class ForegroundFollower
{
public:
    /** Whether a window shown again takes the keyboard focus. */
    enum class Focus
    {
        take,
        leave,
        notYet
    };

    ForegroundFollower (juce::Component& window, std::function<void()> takeFocus = {},
                        std::function<Focus()> focusOnReturn = {});

    /** Whether a window of this process is in front, or the system cannot tell.
        Replaceable so that tests can stand in for the system.
    */
    std::function<bool()> isForegroundOurs;

    /** One check, as each tick runs it. */
    void check();

    /** True while it makes the window visible again. A top-level window comes
        to the front with the keyboard focus when it is shown (JUCE does so in
        visibilityChanged); shown again here it must not, since the user may be
        clicking into another window of the host just then: such a window
        skips that step while this is true.
    */
    bool isShowingAgain() const noexcept { return showingAgain; }

private:
    /** Gives the window the focus when that is due, and says whether to ask again on the next tick. */
    bool offerFocus();

    bool isUserBusyHere();

    juce::Component& window;
    std::function<void()> takeFocus;
    std::function<Focus()> focusOnReturn;
    bool hiddenHere = false;
    bool showingAgain = false;
    int ticksSinceReturn = 0;
    juce::Time lastPressSeen;
    static constexpr int settleTicks = 2;
    int focusTicksLeft = 0;
    static constexpr int focusRetryTicks = 50;
    Zel::Events::ScopedCallback tick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForegroundFollower)
};
