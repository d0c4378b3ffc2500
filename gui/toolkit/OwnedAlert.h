#pragma once

#include "foundation/events/SharedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** One alert window at a time, shown in front of its owner's window, owned
    here and closed with its owner.

    It is not modal in JUCE's sense: JUCE's plug-in wrappers put off deleting
    an editor while any component is modal and delete it later on whatever
    thread the host closes the plug-in from, so a modal alert would let a host
    tear the editor down under the plug-in's own message thread. The musician
    still answers first: while the alert shows, a cover over the owner takes
    the clicks meant for it and brings the alert forward instead.

    Message thread only. The owner component must outlive this object or be
    deleted before it (the cover leaves with whichever goes first).
*/
class OwnedAlert : private juce::AsyncUpdater
{
public:
    OwnedAlert();

    /** Closes the alert, if any, without an answer. */
    ~OwnedAlert() override;

    /** Shows the alert in front of owner's window (as a dialog of it). An
        alert shown before is closed first and answered with 0. An owner not
        yet on screen (a VST3 view before the host attaches it) makes the
        alert wait for its window, looked for on every shared-timer tick.
        answered gets the result of the clicked button, 0 for Escape; it is
        called at most once, and never after this object has gone.
    */
    void show (std::unique_ptr<juce::AlertWindow> alert, juce::Component* owner, std::function<void (int)> answered);

    /** Closes the alert, if any, without an answer. */
    void close();

    /** The alert shown or waiting for its owner's window, or null. */
    juce::AlertWindow* getAlert() const noexcept { return alert.get(); }

    /** True while the alert waits for its owner's window. */
    bool isWaiting() const noexcept { return waiting; }

private:
    class Cover;
    class EscapeKey;

    void presentOnceTheOwnerShows();
    void present();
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
    bool waiting = false;
    Zel::Events::ScopedCallback ownerWait;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OwnedAlert)
};
