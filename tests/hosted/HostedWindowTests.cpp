#include "WindowTestHelpers.h"

#include "gui/hosted/PluginWindow.h"

#include <gtest/gtest.h>

using namespace WindowTest;

namespace
{
/** A host manager that opens the real window, with an editor stand-in on screen. */
struct HostedWindowRig : public HostManagerRig
{
    explicit HostedWindowRig (bool vst3)
        : HostedWindowRig (getFixtureFile (vst3), vst3)
    {
    }

    HostedWindowRig (const juce::File& instrument, bool vst3)
    {
        manager->setPluginWindowFactory (PluginWindow::create);
        editor.setBounds (400, 300, 200, 100);
        editor.addToDesktop (0);
        showEditor (true);
        ok = hostPlugin (describePlugin (instrument, vst3));
    }

    ~HostedWindowRig()
    {
        manager->setEditor (nullptr);
    }

    void showEditor (bool show)
    {
        editor.setVisible (show);
        manager->setEditor (&editor);
    }

    PluginWindow* window() const { return dynamic_cast<PluginWindow*> (manager->getPluginWindow()); }

    /** Closes the window with its close button; the foreground check is quietened first. */
    void pressCloseButton()
    {
        ASSERT_NE (window(), nullptr);
        window()->closeButtonPressed();
    }

    juce::Component editor;
    bool ok = false;
};

/** The fixture instrument hosted as VST2 (false) or VST3 (true). */
class HostedWindow : public ::testing::TestWithParam<bool>
{
protected:
    /** Runs the window's posted opening and checks that it opened. */
    void openWindow()
    {
        ASSERT_TRUE (rig.ok) << rig.alerts.joinIntoString ("\n");
        runPending();
        window = rig.window();
        ASSERT_NE (window, nullptr);
    }

    HostedWindowRig rig { GetParam() };
    PluginWindow* window = nullptr;
};
} // namespace

TEST_P (HostedWindow, OpensWithTheEditorAndStaysClosedOnceTheUserClosesIt)
{
    ASSERT_TRUE (rig.ok) << rig.alerts.joinIntoString ("\n");
    EXPECT_EQ (rig.window(), nullptr); // posted
    runPending();

    window = rig.window();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (rig.manager->isWindowLastOpen());
    EXPECT_NE (window->getGuideCallout(), nullptr); // picked from the menu: the guide shows at once

    // Moves are remembered for the next window.
    window->setTopLeftPosition (150, 260);
    EXPECT_EQ (rig.manager->getSavedWindowPosition(), juce::Point<int> (150, 260));

    // The close button deletes it, marks the project changed and keeps it closed.
    const auto dummyBefore = rig.dummyHolder->get();
    rig.pressCloseButton();
    EXPECT_EQ (rig.manager->getPluginWindow(), nullptr);
    EXPECT_FALSE (rig.manager->isWindowLastOpen());
    runPending();
    EXPECT_NE (rig.dummyHolder->get(), dummyBefore);

    rig.showEditor (true);
    runPending();
    EXPECT_EQ (rig.manager->getPluginWindow(), nullptr);

    // Opened again (the menu's switch): where it was, without the guide this time.
    rig.manager->openPluginWindow();
    ASSERT_NE (rig.window(), nullptr);
    EXPECT_EQ (rig.window()->getScreenPosition(), juce::Point<int> (150, 260));
    runPending();
    EXPECT_EQ (rig.window()->getGuideCallout(), nullptr);
}

TEST_P (HostedWindow, ClosedWhileTheEditorIsHiddenItComesBackWithTheEditor)
{
    ASSERT_NO_FATAL_FAILURE (openWindow());

    rig.showEditor (false);
    rig.pressCloseButton();
    EXPECT_TRUE (rig.manager->isWindowLastOpen());

    rig.showEditor (true);
    runPending();
    EXPECT_NE (rig.window(), nullptr);
}

TEST_P (HostedWindow, AKeptWindowIsMarkedAndItsCloseButtonEndsTheKeeping)
{
    ASSERT_TRUE (rig.ok);
    runPending();

    rig.manager->setKeepWindow (true);
    rig.manager->openPluginWindow();
    ASSERT_NE (rig.window(), nullptr);
    EXPECT_EQ (rig.window()->getBackgroundColour(), PluginWindow::keptBackground);

    rig.pressCloseButton();
    EXPECT_FALSE (rig.manager->getKeepWindow());
}

TEST (HostedWindowWithOwnEditor, ReopeningAnOpenWindowHandsTheEditorOverCleanly)
{
    // An instrument with an editor of its own hands out one live editor at a time.
    const juce::File nekobi ("/usr/lib/vst/Nekobi-vst.so");
    ASSERT_TRUE (nekobi.existsAsFile()) << "dpf-plugins-vst is not installed";
    HostedWindowRig rig (nekobi, false);
    ASSERT_TRUE (rig.ok) << rig.alerts.joinIntoString ("\n");
    runPending();
    juce::Component::SafePointer<juce::Component> first (rig.window());
    ASSERT_NE (first, nullptr);
    auto* instance = rig.forwarder.getInstance();
    EXPECT_EQ (rig.window()->getInstanceEditor(), instance->getActiveEditor());

    rig.manager->openPluginWindow();
    EXPECT_EQ (first, nullptr);
    auto* second = rig.window();
    ASSERT_NE (second, nullptr);
    ASSERT_NE (second->getInstanceEditor(), nullptr);
    EXPECT_EQ (second->getInstanceEditor(), instance->getActiveEditor());
    EXPECT_EQ (second->getContentComponent(), second->getInstanceEditor());
    EXPECT_TRUE (second->getInstanceEditor()->isShowing());
    runPending();

    rig.pressCloseButton();
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
}

TEST_P (HostedWindow, ASwapTakesTheWindowAndItsPostedWorkAlong)
{
    ASSERT_NO_FATAL_FAILURE (openWindow());

    // Escape and the linking window's close are posted; the swap deletes everything first.
    window->toggleLinkWindow();
    window->getLinkWindow()->closeButtonPressed();
    EXPECT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    rig.manager->setHostType (HostType::internalSynth, false);
    EXPECT_EQ (rig.manager->getPluginWindow(), nullptr);
    runPending();
    EXPECT_EQ (rig.manager->getPluginWindow(), nullptr);
    EXPECT_EQ (rig.manager->getHostType(), HostType::internalSynth);
}

TEST_P (HostedWindow, LinksAreMadeByHandAndByLearningInTheLinkingWindow)
{
    ASSERT_NO_FATAL_FAILURE (openWindow());
    window->toggleLinkWindow();
    auto& content = window->getLinkWindow()->getContent();
    auto& list = content.getList();

    // The swap linked parameters 5 to 36 to slots 0 to 31; the rows show it.
    EXPECT_EQ (list.getRow (0).getParameterBox().getSelectedId(), 6);
    EXPECT_EQ (list.getRow (0).getParameterBox().getText(), "Knob 1");

    // By hand: slot 0 takes parameter 20 ("Knob 16"), which slot 15 held.
    list.getRow (0).getParameterBox().setSelectedId (21, juce::sendNotificationSync);
    EXPECT_EQ (rig.slots.slots[0]->getLinkedIndex(), 20);
    EXPECT_EQ (rig.slots.slots[0]->getName (100), "Knob 16");
    EXPECT_FALSE (rig.slots.slots[15]->isLinked());
    EXPECT_EQ (list.getRow (15).getParameterBox().getSelectedId(), 0);

    // By learning: row 3 armed, the instrument reports a moved control (index
    // 38, which no slot holds). The controller that asks the fixture for it is
    // MIDI played into the instrument, which is never learned itself.
    list.getRow (3).getLearnButton().setToggleState (true, true);
    const auto report = GetParam() ? 106 : 102;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, report, 38), 0);
    rig.render (midi);

    EXPECT_TRUE (runUntil ([&] { return rig.slots.slots[3]->getLinkedIndex() == 38; }));
    EXPECT_EQ (rig.slots.learnSlot.load(), -1);
    EXPECT_EQ (list.getRow (3).getParameterBox().getSelectedId(), 39);
    tick();
    EXPECT_FALSE (list.getRow (3).getLearnButton().getToggleState());
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedWindow, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "VST3" : "VST2"; });
