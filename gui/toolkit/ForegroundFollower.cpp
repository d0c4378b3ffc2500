#include "ForegroundFollower.h"

#include "foundation/platform/Platform.h"

ForegroundFollower::ForegroundFollower (juce::Component& windowToFollow, std::function<void()> focusTaker,
                                        std::function<Focus()> focusChoice)
    : isForegroundOurs (Zel::Platform::isForegroundWindowOursOrUnknown)
    , window (windowToFollow)
    , takeFocus (std::move (focusTaker))
    , focusOnReturn (std::move (focusChoice))
{
    Zel::Events::SharedTimer::addCallback (tick, [this] { check(); });
}

bool ForegroundFollower::isUserBusyHere()
{
    // A click since the last look may be opening a menu (JUCE opens a combo
    // box's list a message later); a menu or call-out of the plug-in may be
    // open; a button may be held.
    const auto lastPress = juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime();
    const auto pressedSinceLastLook = lastPress != lastPressSeen;
    lastPressSeen = lastPress;

    const auto* modals = juce::ModalComponentManager::getInstanceWithoutCreating();

    return pressedSinceLastLook || (modals != nullptr && modals->getNumModalComponents() > 0)
        || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}

void ForegroundFollower::check()
{
    const auto busy = isUserBusyHere();

    if (isForegroundOurs != nullptr && ! isForegroundOurs())
    {
        focusTicksLeft = 0;
        ticksSinceReturn = 0;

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

        if (peer == nullptr || peer->isFocused() || ! window.isVisible() || ! offerFocus())
            focusTicksLeft = 0;
    }

    if (! hiddenHere)
        return;

    // Shown once the return has settled, and not while the user works in a
    // menu: when the window manager frames the window again, JUCE closes any
    // open menu of the plug-in (it takes that for a drag of a window under
    // the menu), and the click that brought the host back may be opening one
    // just then. Until then the window stays hidden.
    if (++ticksSinceReturn < settleTicks || busy)
        return;

    hiddenHere = false;

    if (auto* peer = window.getPeer())
    {
        Zel::Platform::keepUnfocusedWhenShown (peer->getNativeHandle());

        if (window.isAlwaysOnTop())
            Zel::Platform::keepAboveOtherWindows (peer->getNativeHandle());
    }

    {
        const juce::ScopedValueSetter<bool> quietly (showingAgain, true);
        window.setVisible (true);
    }

    // What another application covered meanwhile is drawn again at once.
    window.repaint();

    if (takeFocus != nullptr && offerFocus())
        focusTicksLeft = focusRetryTicks;
}

bool ForegroundFollower::offerFocus()
{
    switch (focusOnReturn != nullptr ? focusOnReturn() : Focus::take)
    {
        case Focus::take:
            takeFocus();
            return true;

        case Focus::notYet:
            return true;

        case Focus::leave:
            break;
    }

    return false;
}
