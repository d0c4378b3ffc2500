/*
 * Tests MainGUI, which holds exactly one content child: either the plug-in panel or the credits
 * window. Clicking the credits hot spot swaps the panel out from inside its own mouse handler. The
 * old component is hidden and detached at once, and it is only deleted when pending messages are
 * dispatched. Closing the credits builds a fresh panel the same way. Visibility and bounds of the
 * content follow the MainGUI, including after rebuildPluginGUI. The credits label names the
 * wrapper format that the processor was created under.
 */
#include "EditorTestKit.h"
#include "gui/editor/CreditsWindow.h"

#include <gtest/gtest.h>

using EditorTest::OpenEditor;
using ToolkitTest::dispatchPendingMessages;

TEST (MainGUI, CreditsReplaceThePanelWithoutDeletingItUnderItsOwnClick)
{
    OpenEditor open;
    auto* mainGUI = open.editor->getMainGUI();
    // A SafePointer clears itself when its component is deleted, which is how the tests see the
    // deferred deletion happen.
    juce::Component::SafePointer<juce::Component> oldPanel (open.panel());

    // Open the settings and show the transpose counters, so the rebuilt panel can be told apart.
    open.click (open.child ("settingsButton"));
    ASSERT_NE (open.panel()->getSettings(), nullptr);
    open.click (open.panel()->getSettings()->getShowTransposeRow().getToggle());

    // The credits hot spot's own mouse-down replaces the panel: retired, not yet deleted.
    open.click (open.child ("creditsButton"));
    auto* credits = mainGUI->getContent();
    ASSERT_NE (dynamic_cast<VC::CreditsWindow*> (credits), nullptr);
    // While credits are shown there is no panel, so panel() returns null.
    EXPECT_EQ (open.panel(), nullptr);
    // The old panel still exists at this point, because its own click is still running; it is only
    // hidden and taken out of the MainGUI.
    ASSERT_NE (oldPanel.getComponent(), nullptr);
    EXPECT_FALSE (oldPanel->isVisible());
    EXPECT_EQ (oldPanel->getParentComponent(), nullptr);
    EXPECT_EQ (credits->getBounds(), mainGUI->getLocalBounds());
    EXPECT_EQ (mainGUI->getNumChildComponents(), 1);

    // The retired panel is deleted by a posted message, so it disappears only once pending
    // messages run.
    dispatchPendingMessages();
    EXPECT_EQ (oldPanel.getComponent(), nullptr);

    // Closing the credits view (from its own click) builds a fresh panel: pop-up closed, counters hidden.
    juce::Component::SafePointer<juce::Component> oldCredits (credits);
    // The credits view is closed by a mouse-down straight on it at (4, 4), the same way it was
    // opened.
    credits->mouseDown (WidgetTest::mouseEventFor (*credits, { 4.0f, 4.0f }));
    auto* fresh = open.panel();
    ASSERT_NE (fresh, nullptr);
    open.quietenPresetStrips();
    EXPECT_EQ (fresh->getSettings(), nullptr);
    EXPECT_TRUE (fresh->isVisible());
    EXPECT_EQ (fresh->getBounds(), mainGUI->getLocalBounds());
    // The credits view is retired in the same deferred way as the panel was.
    EXPECT_NE (oldCredits.getComponent(), nullptr);
    dispatchPendingMessages();
    EXPECT_EQ (oldCredits.getComponent(), nullptr);

    open.click (fresh->getChild (VC::PluginGUI::Child::settingsButton));
    ASSERT_NE (fresh->getSettings(), nullptr);
    // The transpose toggle set before the credits were opened is not carried over; the fresh panel
    // starts with it off.
    EXPECT_FALSE (fresh->getSettings()->getShowTransposeRow().getToggle().getToggleState());
}

TEST (MainGUI, ContentIsVisibleExactlyWhenTheMainGUIIs)
{
    VeltroChordsProcessor processor;
    VC::MainGUI mainGUI (processor, {});
    mainGUI.setBounds (0, 0, 942, 390);
    EXPECT_EQ (mainGUI.getName(), "MainGUI");
    // The MainGUI is not opaque, so whatever it holds decides what is drawn there.
    EXPECT_FALSE (mainGUI.isOpaque());

    auto* panel = mainGUI.getContent();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 942, 390));

    mainGUI.setVisible (true);
    EXPECT_TRUE (panel->isVisible());
    mainGUI.setVisible (false);
    EXPECT_FALSE (panel->isVisible());

    mainGUI.rebuildPluginGUI();
    EXPECT_NE (mainGUI.getContent(), panel);
    // Content built while the MainGUI is hidden starts hidden too (the MainGUI was hidden a few
    // lines up), and it shows once the MainGUI does.
    EXPECT_FALSE (mainGUI.getContent()->isVisible());
    mainGUI.setVisible (true);
    EXPECT_TRUE (mainGUI.getContent()->isVisible());
    EXPECT_EQ (mainGUI.getNumChildComponents(), 1);
}

TEST (MainGUI, CreditsNameTheFormatThatTheHostLoaded)
{
    for (const auto& [type, name] : { std::pair { juce::AudioProcessor::wrapperType_VST, "VST" },
                                      std::pair { juce::AudioProcessor::wrapperType_VST3, "VST3" } })
    {
        // The plug-in wrapper announces its format before it builds the processor.
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        OpenEditor open;
        // Reset straight away, so that processors built later in this test or in other tests do
        // not inherit the format.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        open.click (open.child ("creditsButton"));
        auto* credits = dynamic_cast<VC::CreditsWindow*> (open.editor->getMainGUI()->getContent());
        ASSERT_NE (credits, nullptr) << name;
        // The label ends with the format's name, for example "Version : 1.4.0 VST3".
        EXPECT_EQ (credits->getVersionLabel().getText(), juce::String ("Version : 1.4.0 ") + name);
    }
}
