#include "ForegroundFollower.h"

#include "foundation/platform/Platform.h"

ForegroundFollower::ForegroundFollower (juce::Component& windowToFollow, std::function<void()> shownAgain)
    : isForegroundOurs (Zel::Platform::isForegroundWindowOursOrUnknown)
    , window (windowToFollow)
    , onShownAgain (std::move (shownAgain))
{
    Zel::Events::SharedTimer::addCallback (tick, [this] { check(); });
}

void ForegroundFollower::check()
{
    if (isForegroundOurs != nullptr && ! isForegroundOurs())
    {
        focusTicksLeft = 0;

        if (window.isVisible())
        {
            window.setVisible (false);
            hiddenHere = true;
        }

        return;
    }

    // A window that was just shown again cannot take the focus until the
    // system has mapped it: asked again on the next ticks, until it has it.
    if (focusTicksLeft > 0)
    {
        --focusTicksLeft;
        auto* peer = window.getPeer();

        if (peer == nullptr || peer->isFocused() || ! window.isVisible())
            focusTicksLeft = 0;
        else if (onShownAgain != nullptr)
            onShownAgain();
    }

    if (! hiddenHere)
        return;

    hiddenHere = false;

    if (window.isAlwaysOnTop())
        if (auto* peer = window.getPeer())
            Zel::Platform::keepAboveOtherWindows (peer->getNativeHandle());

    window.setVisible (true);

    // What another application covered meanwhile is drawn again at once.
    window.repaint();

    if (onShownAgain != nullptr)
    {
        onShownAgain();
        focusTicksLeft = focusRetryTicks;
    }
}
