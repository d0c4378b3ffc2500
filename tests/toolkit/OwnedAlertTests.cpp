/*
 * Tests OwnedAlert, which shows an AlertWindow as a non-modal native dialog of its owner's window
 * while a child named "alertCover" covers the owner, and reports the button result to a callback.
 * A fixture owner is put on the desktop before each test. XWindowProperties reads the
 * transient-for relationship of native windows and sends key presses, and the message-pump helpers
 * run the asynchronous steps. The tests cover answering, replacement, waiting for an owner window,
 * teardown in either order, turn-taking among alerts of one owner with an optional priority and
 * "still wanted" predicate, and following the owner's visibility.
 */
#include "gui/toolkit/OwnedAlert.h"
#include "ToolkitTestHelpers.h"
#include "common/XWindowProperties.h"

#include <gtest/gtest.h>

using ToolkitTest::dispatchPendingMessages;
using ToolkitTest::tick;

namespace
{
/** A desktop window standing for the editor, with an alert shown in front of it. */
struct OwnedAlertTest : ::testing::Test
{
    // The owner gets a native peer here, which windowOf needs, and which lets alerts attach to it
    // at once.
    void SetUp() override
    {
        owner.setBounds (100, 100, 600, 300);
        owner.addToDesktop (0);
        owner.setVisible (true);
    }

    // The OwnedAlert goes first, then queued messages run, so any deferred closing finishes before
    // the fixture's owner is destroyed.
    void TearDown() override
    {
        alerts.reset();
        dispatchPendingMessages();
    }

    /** An alert with two buttons: "OK" answers 1, "Cancel" 0. */
    std::unique_ptr<juce::AlertWindow> makeQuestion (const juce::String& title = "Question")
    {
        // The title is also the alert's component name, which tests use to tell alerts apart.
        auto alert = std::make_unique<juce::AlertWindow> (title, "Message", juce::MessageBoxIconType::QuestionIcon);
        alert->addButton ("OK", 1);
        alert->addButton ("Cancel", 0);
        return alert;
    }

    // Finds a child button by its text, returning null when none matches.
    static juce::Button* buttonOf (juce::AlertWindow& alert, const juce::String& text)
    {
        for (auto* child : alert.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;

        return nullptr;
    }

    // Reads the native window handle as an integer for XWindowProperties. It requires the
    // component to have a peer, that is, to be on the desktop.
    static unsigned long windowOf (juce::Component& c)
    {
        return (unsigned long) (juce::pointer_sized_uint) c.getPeer()->getNativeHandle();
    }

    // Finds the cover by its component name among the owner's direct children, returning null once
    // it is removed.
    juce::Component* coverOfOwner() const
    {
        for (auto* child : owner.getChildren())
            if (child->getName() == "alertCover")
                return child;

        return nullptr;
    }

    juce::Component owner;
    // Held by pointer so tests can destroy it mid-test, or replace it, to check cleanup.
    std::unique_ptr<OwnedAlert> alerts = std::make_unique<OwnedAlert>();
    std::vector<int> answers;
    // Records every answer in order, so a count above one shows a double answer.
    std::function<void (int)> record = [this] (int result) { answers.push_back (result); };
};
} // namespace

TEST_F (OwnedAlertTest, ShowsAsADialogOfItsOwnerWithoutAModalStateAndCoversTheOwner)
{
    alerts->show (makeQuestion(), &owner, record);
    auto* alert = alerts->getAlert();
    ASSERT_NE (alert, nullptr);

    // Nothing is modal, so no host's editor teardown is put off.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_TRUE (alert->isOnDesktop());
    EXPECT_TRUE (alert->isVisible());
    // The alert's native window names the owner's window as its transient-for parent, which keeps
    // it in front of the owner.
    EXPECT_EQ (XWindowProperties::transientFor (windowOf (*alert)), windowOf (owner));

    // A click meant for the owner lands on the cover and answers nothing.
    auto* cover = coverOfOwner();
    ASSERT_NE (cover, nullptr);
    EXPECT_EQ (cover->getBounds(), owner.getLocalBounds());
    // A point inside the owner hits the cover first, so mouse input meant for the owner stops
    // there.
    EXPECT_EQ (owner.getComponentAt (300, 150), cover);
    // The cover is expected to follow the owner's size when the owner is resized after the alert
    // is shown.
    owner.setSize (700, 350);
    EXPECT_EQ (cover->getBounds(), owner.getLocalBounds());
    EXPECT_TRUE (answers.empty());
}

TEST_F (OwnedAlertTest, EachWayOfAnsweringAnswersOnceAndTakesTheWindowAndCoverAway)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::AlertWindow&)> act;
        int expected;
    };

    const Case cases[] = {
        { "OK button", [] (juce::AlertWindow& a) { buttonOf (a, "OK")->triggerClick(); }, 1 },
        { "Cancel button", [] (juce::AlertWindow& a) { buttonOf (a, "Cancel")->triggerClick(); }, 0 },
        { "Escape key", [] (juce::AlertWindow& a) { XWindowProperties::pressEscape (windowOf (a)); }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        answers.clear();
        alerts->show (makeQuestion(), &owner, record);
        // A SafePointer becomes null when the alert is deleted, so the test can see the window go.
        const juce::Component::SafePointer<juce::AlertWindow> alert (alerts->getAlert());
        ASSERT_NE (alert.getComponent(), nullptr);

        c.act (*alert);
        // The answer can arrive asynchronously, so the pump runs until one is recorded, giving up
        // at the 60000 timeout instead of hanging the suite.
        ASSERT_TRUE (MessagePump::runUntil ([&] { return ! answers.empty(); }, 60000)) << "no answer: a hang";
        // Runs any remaining deferred deletion before checking that the window and cover are gone.
        dispatchPendingMessages();

        EXPECT_EQ (answers, std::vector<int> ({ c.expected }));
        EXPECT_EQ (alert.getComponent(), nullptr);
        EXPECT_EQ (alerts->getAlert(), nullptr);
        EXPECT_EQ (coverOfOwner(), nullptr);
    }
}

TEST_F (OwnedAlertTest, AReplacedAlertIsAnsweredWithZeroAndGoesAtOnce)
{
    alerts->show (makeQuestion ("First"), &owner, record);
    const juce::Component::SafePointer<juce::AlertWindow> first (alerts->getAlert());

    std::vector<int> secondAnswers;
    // Showing again on the same OwnedAlert closes the first alert at once and answers it with 0.
    alerts->show (makeQuestion ("Second"), &owner, [&] (int r) { secondAnswers.push_back (r); });

    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_EQ (answers, std::vector<int> ({ 0 }));
    ASSERT_NE (alerts->getAlert(), nullptr);
    EXPECT_EQ (alerts->getAlert()->getName(), "Second");
    // The owner's only child is the cover, so the old cover was removed or reused rather than
    // stacked.
    EXPECT_EQ (owner.getNumChildComponents(), 1); // one cover, not two

    buttonOf (*alerts->getAlert(), "OK")->triggerClick();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return ! secondAnswers.empty(); }, 60000)) << "no answer: a hang";
    EXPECT_EQ (secondAnswers, std::vector<int> ({ 1 }));
    // The first callback still holds a single 0, so answering the second alert did not reach it.
    EXPECT_EQ (answers, std::vector<int> ({ 0 }));
}

TEST_F (OwnedAlertTest, AnOwnerWithoutAWindowMakesTheAlertWaitWithoutOneUntilItHasOne)
{
    juce::Component unattached;
    unattached.setBounds (0, 0, 400, 200);

    alerts->show (makeQuestion(), &unattached, record);
    auto* alert = alerts->getAlert();
    ASSERT_NE (alert, nullptr);
    // With no peer to be a dialog of, the alert is created but kept off the desktop, and isWaiting
    // reports this.
    EXPECT_TRUE (alerts->isWaiting());
    EXPECT_FALSE (alert->isOnDesktop());
    // Several ticks pass without a window appearing, so the alert keeps waiting rather than
    // showing unowned.
    tick (3);
    EXPECT_FALSE (alert->isOnDesktop());

    unattached.addToDesktop (0);
    unattached.setVisible (true);
    // One tick after the owner gains a window is enough for the alert to attach and show.
    tick();
    EXPECT_FALSE (alerts->isWaiting());
    EXPECT_TRUE (alert->isOnDesktop());
    EXPECT_EQ (XWindowProperties::transientFor (windowOf (*alert)), windowOf (unattached));

    alerts.reset();
    // Destroying the OwnedAlert also removes its cover from an owner that outlives it.
    EXPECT_EQ (unattached.getNumChildComponents(), 0);
}

TEST_F (OwnedAlertTest, GoingAwayClosesTheAlertUnansweredWhicheverOfOwnerAndAlertGoesFirst)
{
    // The alert's owner object first: window and cover go, no answer comes.
    alerts->show (makeQuestion(), &owner, record);
    const juce::Component::SafePointer<juce::AlertWindow> alert (alerts->getAlert());
    // Destroying the OwnedAlert closes its alert without calling the callback.
    alerts.reset();
    dispatchPendingMessages();
    EXPECT_EQ (alert.getComponent(), nullptr);
    EXPECT_EQ (coverOfOwner(), nullptr);
    EXPECT_TRUE (answers.empty());

    // The covered component first: the alert closes later without touching it.
    auto doomed = std::make_unique<juce::Component>();
    doomed->setBounds (0, 0, 300, 200);
    doomed->addToDesktop (0);
    doomed->setVisible (true);
    alerts = std::make_unique<OwnedAlert>();
    alerts->show (makeQuestion(), doomed.get(), record);
    // The owner is deleted while its alert is up. A later close must not touch the deleted
    // component and must not answer.
    doomed.reset();
    tick();
    alerts->close();
    dispatchPendingMessages();
    EXPECT_EQ (alerts->getAlert(), nullptr);
    EXPECT_TRUE (answers.empty());
}

TEST_F (OwnedAlertTest, AlertsOfOneOwnerTakeTurnsAndOneThatGoesFirstPutsAnOrdinaryOneBack)
{
    // Two more OwnedAlerts for the same owner, so alerts held by separate objects share turns.
    OwnedAlert second, first;
    std::vector<int> secondAnswers, firstAnswers;

    // An ordinary alert shows; another ordinary one waits, unseen, behind it.
    alerts->show (makeQuestion ("Ordinary"), &owner, record);
    // Shown second for the same owner, it is created but stays off the desktop until the first is
    // done.
    second.show (makeQuestion ("Later"), &owner, [&] (int r) { secondAnswers.push_back (r); });
    ASSERT_TRUE (alerts->getAlert()->isVisible());
    EXPECT_TRUE (second.isWaiting());
    EXPECT_FALSE (second.getAlert()->isOnDesktop());

    // One that goes first steps in front: the ordinary one steps back, unanswered.
    first.show (makeQuestion ("First"), &owner, [&] (int r) { firstAnswers.push_back (r); }, { true, {} });
    EXPECT_FALSE (first.isWaiting());
    EXPECT_TRUE (first.getAlert()->isVisible());
    EXPECT_TRUE (alerts->isWaiting());
    EXPECT_FALSE (alerts->getAlert()->isOnDesktop());
    EXPECT_TRUE (answers.empty());
    // Still one cover, though three alerts now belong to the owner.
    EXPECT_EQ (owner.getNumChildComponents(), 1); // one cover

    // Answered, it makes way for the ordinary ones again, in their order.
    buttonOf (*first.getAlert(), "OK")->triggerClick();
    dispatchPendingMessages();
    // The tick lets the next alert in line come back after the priority alert is answered.
    tick();
    EXPECT_EQ (firstAnswers, std::vector<int> ({ 1 }));
    ASSERT_NE (alerts->getAlert(), nullptr);
    EXPECT_TRUE (alerts->getAlert()->isVisible());
    EXPECT_TRUE (second.isWaiting());

    // close removes the current alert without an answer, which lets the next waiting one, "Later",
    // show.
    alerts->close();
    tick();
    EXPECT_TRUE (second.getAlert()->isVisible());
    EXPECT_TRUE (answers.empty());
    EXPECT_TRUE (secondAnswers.empty());
}

TEST_F (OwnedAlertTest, AWaitingAlertThatIsNoLongerWantedCloses)
{
    OwnedAlert waiting;
    std::vector<int> waitingAnswers;
    bool wanted = true;

    alerts->show (makeQuestion ("First"), &owner, record, { true, {} });
    waiting.show (makeQuestion ("Welcome"), &owner, [&] (int r) { waitingAnswers.push_back (r); },
                  { false, [&] { return wanted; } });
    EXPECT_TRUE (waiting.isWaiting());

    // Settled meanwhile: when its turn comes it closes, unseen and unanswered.
    wanted = false;
    // Closing the priority alert hands the turn to the waiting one, whose predicate now returns
    // false.
    alerts->close();
    tick();
    EXPECT_EQ (waiting.getAlert(), nullptr);
    EXPECT_TRUE (waitingAnswers.empty());
}

TEST_F (OwnedAlertTest, TheAlertGoesAndComesWithItsOwnersWindow)
{
    // The owner's window not on the screen yet (a host shows it after the
    // editor is made): the alert is a dialog of it, not yet shown.
    owner.setVisible (false);
    alerts->show (makeQuestion(), &owner, record);
    auto* alert = alerts->getAlert();
    ASSERT_NE (alert, nullptr);
    tick (3);
    EXPECT_TRUE (alert->isOnDesktop());
    EXPECT_FALSE (alert->isVisible());
    EXPECT_EQ (XWindowProperties::transientFor (windowOf (*alert)), windowOf (owner));

    // Shown, hidden and shown again by the host.
    for (const auto shown : { true, false, true })
    {
        SCOPED_TRACE (shown);
        owner.setVisible (shown);
        // Ticks each loop, so the visibility change can be picked up asynchronously. A timeout
        // here means the alert did not follow.
        EXPECT_TRUE (MessagePump::runUntil ([&] {
            tick();
            return alert->isVisible() == shown;
        })) << "hang: the alert did not follow its owner's window";
    }

    EXPECT_TRUE (answers.empty());
}
