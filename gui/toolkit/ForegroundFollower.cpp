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
        if (window.isVisible())
        {
            window.setVisible (false);
            hiddenHere = true;
        }

        return;
    }

    if (! hiddenHere)
        return;

    hiddenHere = false;
    window.setVisible (true);

    if (onShownAgain != nullptr)
        onShownAgain();
}
