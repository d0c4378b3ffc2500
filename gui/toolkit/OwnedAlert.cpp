#include "OwnedAlert.h"

#include "ScreenPlace.h"
#include "foundation/platform/Platform.h"

#include <algorithm>

/** Lies over the owner while an alert shows: a click meant for the owner
    brings the alert forward instead, as a modal alert would.
*/
class OwnedAlert::Cover : public juce::Component, private juce::ComponentListener
{
public:
    Cover (juce::Component& ownerToCover, juce::AlertWindow& alertToRaise)
        : covered (&ownerToCover)
        , raise (&alertToRaise)
    {
        setName ("alertCover");
        setAlwaysOnTop (true);
        setBounds (ownerToCover.getLocalBounds());
        ownerToCover.addAndMakeVisible (*this);
        ownerToCover.addComponentListener (this);
    }

    ~Cover() override
    {
        if (covered != nullptr)
        {
            covered->removeComponentListener (this);
            covered->removeChildComponent (this);
        }
    }

    void mouseDown (const juce::MouseEvent&) override
    {
        if (raise != nullptr)
            raise->toFront (true);
    }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

private:
    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        if (wasResized)
            setBounds (c.getLocalBounds());
    }

    juce::Component::SafePointer<juce::Component> covered;
    juce::Component::SafePointer<juce::AlertWindow> raise;
};

/** Escape answers 0: AlertWindow's own Escape only ends a modal state. */
class OwnedAlert::EscapeKey : public juce::KeyListener
{
public:
    explicit EscapeKey (std::function<void()> onEscape)
        : escape (std::move (onEscape))
    {
    }

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        if (! key.isKeyCode (juce::KeyPress::escapeKey))
            return false;

        escape();
        return true;
    }

private:
    std::function<void()> escape;
};

//==============================================================================
namespace
{
/** Every OwnedAlert of the process, for their turns. Message thread only. */
std::vector<OwnedAlert*>& liveAlerts()
{
    static std::vector<OwnedAlert*> all;
    return all;
}

juce::uint64 nextQueuePlace()
{
    static juce::uint64 counter = 0;
    return ++counter;
}
} // namespace

OwnedAlert::OwnedAlert()
{
    liveAlerts().push_back (this);
    Zel::Events::SharedTimer::addCallback (tick, [this] { check(); });
}

OwnedAlert::~OwnedAlert()
{
    cancelPendingUpdate();
    close();
    retired.clear();

    auto& all = liveAlerts();
    all.erase (std::remove (all.begin(), all.end(), this), all.end());
}

void OwnedAlert::show (std::unique_ptr<juce::AlertWindow> newAlert, juce::Component* newOwner,
                       std::function<void (int)> answered, Turn newTurn)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (newAlert == nullptr)
        return;

    // The alert it replaces is dismissed: its answer is "Cancel".
    if (alert != nullptr)
        if (auto replacedAnswer = retire (false))
            replacedAnswer (0);

    alert = std::move (newAlert);
    onAnswer = std::move (answered);
    owner = newOwner;
    turn = std::move (newTurn);
    queuedAt = nextQueuePlace();
    ownerPlaceCentredOn.reset();

    // Every button answers, instead of ending a modal state that is not there.
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->onClick = [this, result = button->getCommandID()] { answer (result); };

    escapeKey = std::make_unique<EscapeKey> ([this] { answer (0); });
    alert->addKeyListener (escapeKey.get());

    // No window of it exists until it shows, not even a hidden one.
    alert->setVisible (false);
    alert->removeFromDesktop();
    takeTurnIfDue();
}

void OwnedAlert::close()
{
    if (alert != nullptr)
        retire (false);

    onAnswer = nullptr;
}

void OwnedAlert::check()
{
    if (alert == nullptr)
        return;

    if (presented)
        followOwner();
    else
        takeTurnIfDue();
}

//==============================================================================
bool OwnedAlert::hasTurn() const
{
    if (owner == nullptr)
        return true;

    for (const auto* other : liveAlerts())
    {
        if (other == this || other->alert == nullptr || other->owner.getComponent() != owner.getComponent())
            continue;

        if (other->turn.goesFirst != turn.goesFirst)
        {
            if (other->turn.goesFirst)
                return false;

            continue;
        }

        if (other->presented || other->queuedAt < queuedAt)
            return false;
    }

    return true;
}

void OwnedAlert::takeTurnIfDue()
{
    if (alert == nullptr || presented || ! hasTurn())
        return;

    // It waits for the owner's window (a VST3 view before the host attaches it).
    if (owner != nullptr && owner->getPeer() == nullptr)
        return;

    if (turn.isStillWanted != nullptr && ! turn.isStillWanted())
    {
        close();
        return;
    }

    // An ordinary alert of the same owner that shows meanwhile comes again after this one.
    for (auto* other : liveAlerts())
        if (other != this && other->presented && owner != nullptr && other->owner.getComponent() == owner.getComponent())
            other->stepBack();

    present();
}

void OwnedAlert::present()
{
    presented = true;

    if (! alert->isOnDesktop())
        alert->addToDesktop (alert->getLookAndFeel().getAlertBoxWindowFlags());

    // In front of the owner (a dialog of the host's window holding it), not
    // somewhere behind it: set before the alert is first shown.
    if (owner != nullptr && alert->getPeer() != nullptr)
        if (auto* ownerPeer = owner->getPeer())
            Zel::Platform::keepInFrontOf (alert->getPeer()->getNativeHandle(), ownerPeer->getNativeHandle());

    if (owner != nullptr)
        cover = std::make_unique<Cover> (*owner, *alert);

    followOwner();
}

void OwnedAlert::stepBack()
{
    cover.reset();

    const auto area = alert->getScreenBounds();
    alert->setVisible (false);
    alert->removeFromDesktop();
    presented = false;

    if (owner != nullptr && owner->isShowing())
        owner->repaint (owner->getLocalArea (nullptr, area));
}

void OwnedAlert::followOwner()
{
    auto* ownerPeer = owner != nullptr ? owner->getPeer() : nullptr;
    auto* alertPeer = alert->getPeer();

    // Only while the owner's window is on the screen: a host may hide its
    // window and keep the editor, or show it only after the editor is made.
    const auto ownerShown = owner == nullptr
                         || (ownerPeer != nullptr && Zel::Platform::isWindowShownOrUnknown (ownerPeer->getNativeHandle()));

    if (! ownerShown)
    {
        if (alert->isVisible())
            alert->setVisible (false);

        return;
    }

    if (! alert->isVisible())
    {
        bringForward();
        stackingCheckInterval = stackingCheckTicks;
        ticksToStackingCheck = stackingCheckInterval;
        return;
    }

    // The host may place or move its window while the alert shows (after it
    // showed the window, say): the alert stays over the editor.
    if (--ticksToPlaceCheck <= 0)
    {
        ticksToPlaceCheck = placeCheckTicks;
        centreOnOwnerIfMoved();
    }

    if (ownerPeer == nullptr || alertPeer == nullptr || --ticksToStackingCheck > 0)
        return;

    // A window manager may have stacked the host's window over the alert (it
    // was shown before the host's window was managed, say).
    if (Zel::Platform::isInFrontOfOrUnknown (alertPeer->getNativeHandle(), ownerPeer->getNativeHandle()))
    {
        stackingCheckInterval = stackingCheckTicks;
    }
    else
    {
        bringForward();
        stackingCheckInterval = juce::jmin (stackingCheckInterval * 2, slowestStackingCheckTicks);
    }

    ticksToStackingCheck = stackingCheckInterval;
}

void OwnedAlert::bringForward()
{
    // Asked again: the window manager reads it only for an owner's window it
    // already manages, which the host's may not have been when it was first set.
    if (owner != nullptr && alert->getPeer() != nullptr)
        if (auto* ownerPeer = owner->getPeer())
            Zel::Platform::keepInFrontOf (alert->getPeer()->getNativeHandle(), ownerPeer->getNativeHandle());

    // Over the owner where it stands now (it may have had no place on the
    // screen when the alert was made, and may have moved while it was hidden).
    centreOnOwnerIfMoved();
    ticksToPlaceCheck = placeCheckTicks;

    alert->setVisible (true);
    alert->toFront (true);
}

void OwnedAlert::centreOnOwnerIfMoved()
{
    if (owner == nullptr)
        return;

    // Where the musician sees the owner, not where JUCE last heard it was.
    const auto ownerPlace = ScreenPlace::getScreenBounds (*owner);

    // Over an owner that has not moved, the alert stays where it is: the
    // musician may have moved it out of the way.
    if (ownerPlaceCentredOn == ownerPlace)
        return;

    ownerPlaceCentredOn = ownerPlace;
    alert->setBounds (ScreenPlace::centredOn (ownerPlace, alert->getWidth(), alert->getHeight()));
}

void OwnedAlert::answer (int result)
{
    if (alert == nullptr)
        return;

    if (auto answered = retire (true))
        answered (result);
}

std::function<void (int)> OwnedAlert::retire (bool fromItsOwnHandler)
{
    cover.reset();

    // Hidden now, and the owner redrawn where it stood, so that no piece of
    // it stays painted over the owner. Closed from its own button or key
    // handler, the window itself goes with the next message.
    if (alert != nullptr)
    {
        const auto area = alert->getScreenBounds();
        alert->setVisible (false);

        if (escapeKey != nullptr)
            alert->removeKeyListener (escapeKey.get());

        if (owner != nullptr && owner->isShowing())
            owner->repaint (owner->getLocalArea (nullptr, area));
    }

    Retired gone { std::move (alert), std::move (escapeKey) };
    presented = false;

    if (fromItsOwnHandler)
    {
        retired.push_back (std::move (gone));
        triggerAsyncUpdate();
    }

    return std::exchange (onAnswer, nullptr);
}

void OwnedAlert::handleAsyncUpdate()
{
    retired.clear();
}
