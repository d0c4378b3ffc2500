#include "OwnedAlert.h"

#include "foundation/platform/Platform.h"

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
OwnedAlert::OwnedAlert()
{
    Zel::Events::SharedTimer::addCallback (ownerWait, [this] { presentOnceTheOwnerShows(); });
}

OwnedAlert::~OwnedAlert()
{
    cancelPendingUpdate();
    close();
    retired.clear();
}

void OwnedAlert::show (std::unique_ptr<juce::AlertWindow> newAlert, juce::Component* newOwner,
                       std::function<void (int)> answered)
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

    // Every button answers, instead of ending a modal state that is not there.
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->onClick = [this, result = button->getCommandID()] { answer (result); };

    escapeKey = std::make_unique<EscapeKey> ([this] { answer (0); });
    alert->addKeyListener (escapeKey.get());

    // No window of it exists while the owner has none, not even a hidden one.
    if (owner != nullptr && owner->getPeer() == nullptr)
    {
        alert->removeFromDesktop();
        waiting = true;
        return;
    }

    present();
}

void OwnedAlert::close()
{
    if (alert != nullptr)
        retire (false);

    onAnswer = nullptr;
}

void OwnedAlert::presentOnceTheOwnerShows()
{
    if (waiting && (owner == nullptr || owner->getPeer() != nullptr))
        present();
}

void OwnedAlert::present()
{
    waiting = false;

    if (alert == nullptr)
        return;

    if (! alert->isOnDesktop())
        alert->addToDesktop (alert->getLookAndFeel().getAlertBoxWindowFlags());

    // In front of the owner (a dialog of the host's window holding it), not
    // somewhere behind it: set before the alert is first shown.
    if (owner != nullptr && alert->getPeer() != nullptr)
        if (auto* ownerPeer = owner->getPeer())
            Zel::Platform::keepInFrontOf (alert->getPeer()->getNativeHandle(), ownerPeer->getNativeHandle());

    if (owner != nullptr)
        cover = std::make_unique<Cover> (*owner, *alert);

    alert->setVisible (true);
    alert->toFront (true);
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
    waiting = false;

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
