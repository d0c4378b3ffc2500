#include "EditorTestKit.h"

#include "common/MessagePump.h"
#include "gui/hosted/MPEGuideComp.h"
#include "gui/hosted/PluginWindow.h"
#include "hosting/HostingTestHelpers.h"

#include <gtest/gtest.h>

// The hosted instrument's window as the plug-in runs it: the real editor in a
// host's window, the host manager building the real window through the factory
// that the plug-in installs, and the tests' fixture instrument hosted in it.

namespace
{
/** A processor hosting the fixture instrument, its editor inside a host's window. */
struct EditorWithInstrument
{
    explicit EditorWithInstrument (bool vst3)
    {
        auto& manager = processor.hostManager;
        manager.setPluginWindowFactory (PluginWindow::create);
        manager.setSavedWindowPosition (windowPosition);
        processor.prepareToPlay (48000.0, 512);

        hostWindow.setBounds (40, 40, 942, 430);
        hostWindow.addToDesktop (0);
        hostWindow.setVisible (true);
        openEditor();

        // Picked from the sound menu while the editor shows.
        const auto fixture = describePlugin (getFixtureFile (vst3), vst3);
        manager.getKnownPlugins().addType (fixture);
        hosted = manager.selectKnownPlugin (createIdentifierString (fixture));
        manager.setHostType (HostType::hostedPlugin, true);
        hosted = hosted && manager.getHostType() == HostType::hostedPlugin;
    }

    ~EditorWithInstrument()
    {
        closeEditor();
        processor.hostManager.setKeepWindow (false);
        processor.hostManager.closePluginWindow();
        hostWindow.removeFromDesktop();
        MessagePump::runPending();
    }

    /** The host opens the plug-in's window: a new editor in the host's window. */
    void openEditor()
    {
        editor = std::make_unique<VC::VeltroChordsEditor> (processor);
        hostWindow.addAndMakeVisible (*editor);
    }

    /** The host closes the plug-in's window: the editor is deleted. */
    void closeEditor() { editor.reset(); }

    /** The host keeps the editor but takes it off screen, and puts it back. */
    void hideEditor() { hostWindow.removeChildComponent (editor.get()); }
    void showEditor() { hostWindow.addAndMakeVisible (*editor); }

    /** The sound menu's window switch, Shift held or not: an open window is
        closed through its close button, else one opens.
    */
    void pressWindowSwitch (bool shift)
    {
        auto& manager = processor.hostManager;
        manager.setKeepWindow (shift);

        if (auto* open = manager.getPluginWindow())
            open->closeButtonPressed();
        else
            manager.openPluginWindow();
    }

    PluginWindow* window() const { return dynamic_cast<PluginWindow*> (processor.hostManager.getPluginWindow()); }

    static constexpr juce::Point<int> windowPosition { 120, 520 };

    VeltroChordsProcessor processor;
    juce::Component hostWindow;
    std::unique_ptr<VC::VeltroChordsEditor> editor;
    bool hosted = false;
};

class HostedWindowWithEditor : public ::testing::TestWithParam<bool>
{
};
} // namespace

TEST_P (HostedWindowWithEditor, OpensWithTheEditorAndGoesWhenTheHostHidesOrClosesIt)
{
    EditorWithInstrument rig (GetParam());
    ASSERT_TRUE (rig.hosted);
    auto& manager = rig.processor.hostManager;
    EXPECT_EQ (rig.window(), nullptr); // posted, so the menu finishes first
    MessagePump::runPending();

    auto* window = rig.window();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getName(), juce::String ("Veltro Fixture (") + (GetParam() ? "VST3" : "VST") + ")");
    EXPECT_EQ (window->getScreenPosition(), EditorWithInstrument::windowPosition);
    EXPECT_EQ (window->getBackgroundColour(), PluginWindow::normalBackground);

    // Picked from the menu: the guide opens at once, with the general hint for an instrument it does not know.
    auto* box = window->getGuideCallout();
    ASSERT_NE (box, nullptr);
    auto* guide = dynamic_cast<MPEGuideComp*> (box->getChildComponent (0));
    ASSERT_NE (guide, nullptr);
    EXPECT_EQ (guide->getText(), juce::String (MPEGuideComp::generalHint) + MPEGuideComp::appendedSentence);

    // Moved by the user: remembered.
    window->setTopLeftPosition (200, 480);
    EXPECT_EQ (manager.getSavedWindowPosition(), juce::Point<int> (200, 480));

    // The host hides the editor: the window goes, and comes back where it was
    // when the editor shows again, without the guide this time.
    rig.hideEditor();
    EXPECT_EQ (rig.window(), nullptr);
    EXPECT_TRUE (manager.isWindowLastOpen());
    rig.showEditor();
    MessagePump::runPending();
    ASSERT_NE (rig.window(), nullptr);
    EXPECT_EQ (rig.window()->getScreenPosition(), juce::Point<int> (200, 480));
    EXPECT_EQ (rig.window()->getGuideCallout(), nullptr);

    // The host closes the editor: the window goes with it, and returns with the next editor.
    rig.closeEditor();
    EXPECT_EQ (rig.window(), nullptr);
    rig.openEditor();
    MessagePump::runPending();
    ASSERT_NE (rig.window(), nullptr);
    EXPECT_EQ (rig.window()->getScreenPosition(), juce::Point<int> (200, 480));

    // Closed by the user while the editor shows: it stays closed with the next editors.
    rig.window()->closeButtonPressed();
    EXPECT_EQ (rig.window(), nullptr);
    EXPECT_FALSE (manager.isWindowLastOpen());
    rig.closeEditor();
    rig.openEditor();
    MessagePump::runPending();
    EXPECT_EQ (rig.window(), nullptr);

    // The sound menu's window switch opens it again.
    rig.pressWindowSwitch (false);
    ASSERT_NE (rig.window(), nullptr);
    EXPECT_TRUE (manager.isWindowLastOpen());
}

TEST_P (HostedWindowWithEditor, AKeptWindowOutlivesTheEditorUntilItsCloseButton)
{
    EditorWithInstrument rig (GetParam());
    ASSERT_TRUE (rig.hosted);
    auto& manager = rig.processor.hostManager;
    MessagePump::runPending();
    ASSERT_NE (rig.window(), nullptr);

    // Shift on the menu's switch: the open window closes, and the next press opens one to stay.
    rig.pressWindowSwitch (true);
    EXPECT_EQ (rig.window(), nullptr);
    rig.pressWindowSwitch (true);
    juce::Component::SafePointer<juce::Component> kept (rig.window());
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (rig.window()->getBackgroundColour(), PluginWindow::keptBackground);

    // Neither hiding nor closing the editor takes it, and a new editor opens no second one.
    rig.hideEditor();
    rig.closeEditor();
    EXPECT_EQ (rig.window(), kept.getComponent());
    EXPECT_TRUE (rig.window()->isVisible());
    rig.openEditor();
    MessagePump::runPending();
    EXPECT_EQ (rig.window(), kept.getComponent());

    // Its close button ends the keeping; the next editor close takes a reopened window along.
    rig.window()->closeButtonPressed();
    EXPECT_EQ (kept, nullptr);
    EXPECT_FALSE (manager.getKeepWindow());
    rig.pressWindowSwitch (false);
    ASSERT_NE (rig.window(), nullptr);
    EXPECT_EQ (rig.window()->getBackgroundColour(), PluginWindow::normalBackground);
    rig.closeEditor();
    EXPECT_EQ (rig.window(), nullptr);
}

TEST_P (HostedWindowWithEditor, TheEditorGoingWhileTheWindowsPostedWorkWaitsIsSafe)
{
    EditorWithInstrument rig (GetParam());
    ASSERT_TRUE (rig.hosted);
    MessagePump::runPending();
    auto* window = rig.window();
    ASSERT_NE (window, nullptr);

    // Escape, the guide and the linking window's close are all posted; the editor
    // closes (taking the window) before any of them runs.
    window->toggleLinkWindow();
    window->getLinkWindow()->closeButtonPressed();
    window->toggleGuide();
    EXPECT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    rig.closeEditor();
    EXPECT_EQ (rig.window(), nullptr);
    MessagePump::runPending();
    EXPECT_EQ (rig.window(), nullptr);
    EXPECT_TRUE (rig.processor.hostManager.isWindowLastOpen());
}

TEST (HostedWindowWithEditor, TheEditorClickedIntoOfTwoBringsItsInstrumentWindowForward)
{
    EditorWithInstrument rig (false);
    ASSERT_TRUE (rig.hosted);
    MessagePump::runPending();
    auto* window = rig.window();
    ASSERT_NE (window, nullptr);

    // Another window on top, as another instance's instrument window would be.
    auto& desktop = juce::Desktop::getInstance();
    const auto place = [&desktop] (juce::Component* c) {
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (desktop.getComponent (i) == c)
                return i;

        return -1;
    };
    const auto inFrontOf = [&place] (juce::Component* a, juce::Component* b) { return place (a) > place (b); };
    juce::Component other;
    other.setAlwaysOnTop (true);
    other.setBounds (300, 300, 200, 100);
    other.addToDesktop (0);
    other.setVisible (true);
    ASSERT_TRUE (inFrontOf (&other, window));

    // With one editor a click into it leaves the windows as they are.
    rig.editor->focusGained (juce::Component::focusChangedByMouseClick);
    EXPECT_TRUE (inFrontOf (&other, window));

    // With two, the one clicked into brings its own instrument's window forward.
    {
        VeltroChordsProcessor secondProcessor;
        VC::VeltroChordsEditor secondEditor (secondProcessor);
        rig.editor->focusGained (juce::Component::focusChangedByMouseClick);
        EXPECT_TRUE (inFrontOf (window, &other));
    }

    other.removeFromDesktop();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedWindowWithEditor, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "VST3" : "VST2"; });
