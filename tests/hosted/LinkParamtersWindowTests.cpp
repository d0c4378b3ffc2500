#include "WindowTestHelpers.h"

#include "gui/hosted/LinkParamtersWindow.h"
#include "toolkit/WindowFollowingTestHelpers.h"
#include "common/Snapshot.h"

#include <gtest/gtest.h>

using namespace WindowTest;

namespace
{
juce::Array<int> itemIds (juce::ComboBox& box)
{
    juce::Array<int> ids;

    for (int i = 0; i < box.getNumItems(); ++i)
        ids.add (box.getItemId (i));

    return ids;
}

/** A linking window on an instrument of ten parameters, the third not automatable. */
struct LinkRig
{
    explicit LinkRig (juce::Point<int> pluginWindowAt = { 100, 300 })
    {
        window = std::make_unique<LinkParamtersWindow> (&slots.forwarding, instrument.getParameters(), "Plain",
                                                        pluginWindowAt, [this] { ++closeRequests; window.reset(); });
    }

    LinkingComp& row (int slot) { return window->getContent().getList().getRow (slot); }

    PlainInstrument instrument { 10, { 2 } };
    Slots slots;
    int closeRequests = 0;
    std::unique_ptr<LinkParamtersWindow> window;
};
} // namespace

TEST (LinkParamtersWindow, OffersTheAutomatableParametersInEveryRow)
{
    LinkRig rig;
    EXPECT_EQ (rig.window->getName(), "Choose which Plain parameters to forward");
    EXPECT_EQ (rig.window->getContent().getWidth(), 562);
    EXPECT_EQ (rig.window->getContent().getHeight(), 610);

    for (int slot : { 0, 31 })
    {
        auto& box = rig.row (slot).getParameterBox();
        EXPECT_EQ (itemIds (box), juce::Array<int> ({ 1, 2, 4, 5, 6, 7, 8, 9, 10 }));
        EXPECT_EQ (box.getItemText (2), "P4");
        EXPECT_EQ (box.getSelectedId(), 0);
        EXPECT_EQ (box.getTextWhenNothingSelected(), "Click here to link");
        EXPECT_EQ (box.getName(), "hostedSynth parameter combobox");
    }
}

TEST (LinkParamtersWindow, RowsShowLinksAndFollowThemWhoeverMakesThem)
{
    PlainInstrument instrument { 10, { 2 } };
    Slots slots;
    const auto& parameters = instrument.getParameters();

    // A link that exists before the window opens is shown.
    slots[3].setLinkedParameter (parameters[6]);
    auto window = std::make_unique<LinkParamtersWindow> (&slots.forwarding, parameters, "Plain", juce::Point<int> (100, 300), [] {});
    auto& list = window->getContent().getList();
    EXPECT_EQ (list.getRow (3).getParameterBox().getSelectedId(), 7);

    // Choosing in a row links its slot...
    auto& box2 = list.getRow (2).getParameterBox();
    box2.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (slots[2].getLinkedIndex(), 4);

    // ...and choosing a parameter that another row holds clears that row.
    list.getRow (5).getParameterBox().setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (slots[5].getLinkedIndex(), 4);
    EXPECT_FALSE (slots[2].isLinked());
    EXPECT_EQ (box2.getSelectedId(), 0);

    // A link made elsewhere (the host manager's learning) shows at once.
    ForwardingParameter::linkSlot (slots.forwarding, parameters[9], 30);
    EXPECT_EQ (list.getRow (30).getParameterBox().getSelectedId(), 10);

    // "Clear All" unlinks every slot; every row shows no choice.
    window->getContent().getClearAllButton().mouseUp ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &window->getContent(), &window->getContent(), juce::Time(), {}, juce::Time(), 1, false });

    for (int slot = 0; slot < ForwardingSlots::numSlots; ++slot)
    {
        EXPECT_FALSE (slots[slot].isLinked());
        EXPECT_EQ (list.getRow (slot).getParameterBox().getSelectedId(), 0);
    }

    // Once the window is gone, link changes no longer reach its rows.
    window.reset();
    slots[3].setLinkedParameter (parameters[1]);
    EXPECT_EQ (slots[3].getLinkedIndex(), 1);
}

TEST (LinkParamtersWindow, LearnSwitchesFollowTheLearnStateWithinOneTick)
{
    LinkRig rig;
    auto& forwarding = rig.slots.forwarding;
    auto& learnAll = rig.window->getContent().getLearnAllButton();

    // "Learn" in row 7, then row 9: after the next tick only row 9 is on.
    rig.row (7).getLearnButton().setToggleState (true, true);
    EXPECT_EQ (forwarding.learnSlot.load(), 7);
    rig.row (9).getLearnButton().setToggleState (true, true);
    EXPECT_EQ (forwarding.learnSlot.load(), 9);
    tick();
    EXPECT_FALSE (rig.row (7).getLearnButton().getToggleState());
    EXPECT_TRUE (rig.row (9).getLearnButton().getToggleState());

    // "Learn All" with slot 9 armed continues from there.
    learnAll.setToggleState (true, true);
    EXPECT_TRUE (forwarding.learnAll.load());
    EXPECT_EQ (forwarding.learnSlot.load(), 9);

    // The host manager learns a parameter and moves on: the switches follow.
    forwarding.learnSlot = 10;
    tick();
    EXPECT_FALSE (rig.row (9).getLearnButton().getToggleState());
    EXPECT_TRUE (rig.row (10).getLearnButton().getToggleState());
    EXPECT_TRUE (learnAll.getToggleState());

    // Turning a row off ends every kind of learning.
    forwarding.lastLearnedIndex = 3;
    rig.row (10).getLearnButton().setToggleState (false, true);
    EXPECT_EQ (forwarding.learnSlot.load(), -1);
    EXPECT_FALSE (forwarding.learnAll.load());
    EXPECT_EQ (forwarding.lastLearnedIndex.load(), -1);
    tick();
    EXPECT_FALSE (learnAll.getToggleState());

    // "Learn All" from idle starts at slot 0; off ends it.
    learnAll.setToggleState (true, true);
    EXPECT_EQ (forwarding.learnSlot.load(), 0);
    tick();
    EXPECT_TRUE (rig.row (0).getLearnButton().getToggleState());
    learnAll.setToggleState (false, true);
    EXPECT_EQ (forwarding.learnSlot.load(), -1);
    EXPECT_FALSE (forwarding.learnAll.load());
    EXPECT_FALSE (learnAll.getToggleState());

    // Closing the window leaves a learn in progress as it is.
    rig.row (4).getLearnButton().setToggleState (true, true);
    rig.window.reset();
    EXPECT_EQ (forwarding.learnSlot.load(), 4);
}

TEST (LinkParamtersWindow, OpensBesideTheInstrumentWindow)
{
    struct Case
    {
        juce::Point<int> pluginWindow, expected;
    };

    const Case cases[] = {
        { { 100, 300 }, { 300, 270 } },
        { { 700, 300 }, { 133, 300 } },
        { { 567, 300 }, { 767, 270 } },
        { { 568, 20 }, { 1, 20 } },
        { { 100, 40 }, { 100, 40 } },
        { { 100, 41 }, { 300, 11 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (LinkParamtersWindow::positionBeside (c.pluginWindow), c.expected) << c.pluginWindow.toString();

    LinkRig rig ({ 100, 300 });
    EXPECT_EQ (rig.window->getScreenPosition(), juce::Point<int> (300, 270));
    EXPECT_TRUE (rig.window->isAlwaysOnTop());
    EXPECT_TRUE (rig.window->isVisible());
}

TEST (LinkParamtersWindow, CloseButtonAndEscapeAskTheOwnerLater)
{
    {
        LinkRig rig;
        rig.window->closeButtonPressed();
        EXPECT_EQ (rig.closeRequests, 0);
        runPending();
        EXPECT_EQ (rig.closeRequests, 1);
        EXPECT_EQ (rig.window, nullptr);
    }

    {
        LinkRig rig;
        EXPECT_TRUE (rig.window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (rig.window->keyPressed (juce::KeyPress ('a')));
        runPending();
        EXPECT_EQ (rig.closeRequests, 1);
    }

    // A window deleted before its posted close runs is not reached.
    {
        LinkRig rig;
        rig.window->closeButtonPressed();
        rig.window.reset();
        runPending();
        EXPECT_EQ (rig.closeRequests, 0);
    }
}

TEST (LinkParamtersWindow, HidesBehindOtherApplicationsAndComesBackWithTheHost)
{
    LinkRig rig;
    ToolkitTest::expectHidesBehindOtherApplications (*rig.window, rig.window->getForeground());
}

TEST (LinkParamtersWindow, Snapshot)
{
    LinkRig rig;
    ForwardingParameter::linkSlot (rig.slots.forwarding, rig.instrument.getParameters()[4], 1);
    rig.row (3).getLearnButton().setToggleState (true, true);
    rig.window->getContent().getLearnAllButton().setToggleState (true, true);
    tick();
    Snapshot::saveSnapshot (*rig.window, "LinkParamtersWindow");
}
