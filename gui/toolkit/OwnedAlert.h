#pragma once

#include "foundation/events/SharedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** How an OwnedAlert takes its turn among the other alerts of the same owner. */
struct OwnedAlertTurn
{
    /** An alert about what the musician has in hand (an instrument that
        cannot be loaded, say) goes first: an ordinary alert of the same
        owner that shows meanwhile steps back, unanswered and unseen, and
        comes again after it. Alerts of the same rank keep their order.
    */
    bool goesFirst = false;

    /** Asked each time the alert's turn comes, before it shows: false
        closes it unanswered (what it asks has been settled meanwhile).
    */
    std::function<bool()> isStillWanted;
};

/** One alert window at a time, shown in front of its owner's window, owned
    here and closed with its owner.

    It is not modal in JUCE's sense: JUCE's plug-in wrappers put off deleting
    an editor while any component is modal and delete it later on whatever
    thread the host closes the plug-in from, so a modal alert would let a host
    tear the editor down under the plug-in's own message thread. The musician
    still answers first: while the alert shows, a cover over the owner takes
    the clicks meant for it and brings the alert forward instead.

    The alert goes and comes with its owner's window: it shows only while that
    window is on the screen (a host may show its window after the plug-in made
    its editor in it, and may hide it and keep the editor), and it is brought
    back in front of that window when a window manager stacked the host's
    window over it. It stands centred over the owner where the owner is on the
    screen when it first shows, and again whenever the owner has moved since
    (a host that places its window after showing it, or shows it elsewhere);
    over an owner that stays, it stays where the musician put it. Alerts of the same owner take turns: one shows, the others
    wait unseen.

    Message thread only. The owner component must outlive this object or be
    deleted before it (the cover leaves with whichever goes first).
*/
class OwnedAlert : private juce::AsyncUpdater
{
public:
    /** How an alert takes its turn among the other alerts of the same owner. */
    using Turn = OwnedAlertTurn;

    OwnedAlert();

    /** Closes the alert, if any, without an answer. */
    ~OwnedAlert() override;

    /** Shows the alert in front of owner's window (as a dialog of it), once
        no other alert of the same owner goes before it and the owner's window
        is on the screen. An alert shown here before is closed first and
        answered with 0. answered gets the result of the clicked button, 0 for
        Escape; it is called at most once, and never after this object has gone.
    */
    void show (std::unique_ptr<juce::AlertWindow> alert, juce::Component* owner, std::function<void (int)> answered,
               Turn turn = {});

    /** Closes the alert, if any, without an answer. */
    void close();

    /** The alert shown or waiting to show, or null. */
    juce::AlertWindow* getAlert() const noexcept { return alert.get(); }

    /** True while the alert waits for its turn or for its owner's window (no
        window of it exists meanwhile).
    */
    bool isWaiting() const noexcept { return alert != nullptr && ! presented; }

    /** One check, as each tick of the shared timer runs it: a waiting alert
        whose turn has come shows; a shown one follows its owner's window.
    */
    void check();

private:
    class Cover;
    class EscapeKey;

    bool hasTurn() const;
    void takeTurnIfDue();
    void present();
    void stepBack();
    void followOwner();
    void bringForward();
    void centreOnOwnerIfMoved();
    void answer (int result);

    /** Hides the alert and redraws the owner where it stood; deletes the
        window, or keeps it until the next message when a button or key of it
        is the caller. Returns the answer function.
    */
    std::function<void (int)> retire (bool fromItsOwnHandler);
    void handleAsyncUpdate() override;

    /** A closed alert with its key listener, kept until the next message. */
    struct Retired
    {
        std::unique_ptr<juce::AlertWindow> window;
        std::unique_ptr<juce::KeyListener> escapeKey;
    };

    std::unique_ptr<juce::AlertWindow> alert;
    std::vector<Retired> retired;
    std::function<void (int)> onAnswer;
    juce::Component::SafePointer<juce::Component> owner;
    std::unique_ptr<Cover> cover;
    std::unique_ptr<EscapeKey> escapeKey;
    Turn turn;
    juce::uint64 queuedAt = 0;
    bool presented = false;

    // The owner's place on the screen when the alert was last centred on it.
    std::optional<juce::Rectangle<int>> ownerPlaceCentredOn;
    static constexpr int placeCheckTicks = 5;
    int ticksToPlaceCheck = 0;

    // The stacking order is read every few ticks, less often while bringing
    // the alert forward does not help (a window manager that will not).
    static constexpr int stackingCheckTicks = 5;
    static constexpr int slowestStackingCheckTicks = 100;
    int stackingCheckInterval = stackingCheckTicks;
    int ticksToStackingCheck = 0;

    Zel::Events::ScopedCallback tick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OwnedAlert)
};
