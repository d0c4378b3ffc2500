#include "toolkit/WindowFollowingTestHelpers.h"
#include "WindowTestHelpers.h"

#include "common/Snapshot.h"
#include "foundation/platform/Platform.h"
#include "gui/hosted/MPEGuideComp.h"
#include "gui/hosted/PluginWindow.h"
#include "hosting/HostingTestHelpers.h"

#include <gtest/gtest.h>

using namespace WindowTest;

namespace
{
/** A hosted instance made the way the host manager makes it, with its wrapper type. */
std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::File& file, bool vst3)
{
    const auto description = describePlugin (file, vst3);

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VSTPluginFormat());
    formats.addFormat (new juce::VST3PluginFormat());

    juce::AudioProcessor::setTypeOfNextNewPlugin (vst3 ? juce::AudioProcessor::wrapperType_VST3 : juce::AudioProcessor::wrapperType_VST);
    juce::String error;
    auto instance = formats.createPluginInstance (description, 48000.0, 512, error);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return instance;
}

/** A hosted instrument window with the host manager's fields and functions stood in for. */
struct WindowRig
{
    explicit WindowRig (juce::AudioProcessor& instanceToShow, bool keep = false, bool showGuide = false)
        : instance (instanceToShow)
        , keepWindow (keep)
    {
        open (showGuide);
    }

    void open (bool showGuide = false)
    {
        window = std::make_unique<PluginWindow> (
            instance, &position, &windowLastOpen, &keepWindow, &slots.forwarding,
            [this] { return editorShowing; },
            [this] { return std::optional<bool> (editorInFront); },
            [this] { ++focusCalls; },
            [this] { ++closeCalls; window.reset(); },
            showGuide);
        window->getForeground().isForegroundOurs = [this] { return foregroundOurs; };
    }

    juce::AudioProcessor& instance;
    Slots slots;
    juce::Point<int> position { 120, 200 };
    bool windowLastOpen = false;
    bool keepWindow = false;
    bool editorShowing = true;
    bool editorInFront = false;
    bool foregroundOurs = true;
    int focusCalls = 0, closeCalls = 0;
    std::unique_ptr<PluginWindow> window;
};

class FixtureWindow : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        instance = createInstance (getFixtureFile (GetParam()), GetParam());
        ASSERT_NE (instance, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_P (FixtureWindow, ShowsTheInstrumentsEditorAtTheSavedPosition)
{
    WindowRig rig (*instance);
    auto& window = *rig.window;

    EXPECT_EQ (window.getName(), GetParam() ? "Veltro Fixture (VST3)" : "Veltro Fixture (VST)");
    EXPECT_TRUE (rig.windowLastOpen);
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_EQ (window.getScreenPosition(), rig.position);
    EXPECT_EQ (window.getBackgroundColour(), PluginWindow::normalBackground);

    // The fixture has no editor of its own: JUCE's generic one, inside the border under the title bar.
    auto* editor = window.getInstanceEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_NE (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor), nullptr);
    EXPECT_EQ (window.getContentComponent(), editor);
    EXPECT_EQ (editor->getPosition(), juce::Point<int> (1, window.getTitleBarHeight() + 1));
    EXPECT_EQ (window.getWidth(), editor->getWidth() + 2);

    // The title-bar buttons belong to the window, not to the editor, and never take the focus.
    EXPECT_EQ (window.getGuideButton().getParentComponent(), &window);
    EXPECT_FALSE (window.getLinkButton().getWantsKeyboardFocus());
    EXPECT_FALSE (window.getGuideButton().getMouseClickGrabsKeyboardFocus());

    Snapshot::saveSnapshot (window, GetParam() ? "PluginWindow-FixtureVST3" : "PluginWindow-FixtureVST2");

    // The editor goes with the window, so the instance can make a new one.
    rig.window.reset();
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
}

TEST_P (FixtureWindow, TheCloseButtonDecidesWhetherTheWindowReopens)
{
    struct Case
    {
        bool editorShowing, keep, lastOpenAfterClose;
    };

    // Closed while the plug-in's editor is open: it stays closed next time.
    const Case cases[] = { { true, false, false }, { false, false, true }, { true, true, false }, { false, true, true } };

    for (const auto& c : cases)
    {
        WindowRig rig (*instance, c.keep);
        rig.editorShowing = c.editorShowing;
        EXPECT_EQ (rig.window->getBackgroundColour(), c.keep ? PluginWindow::keptBackground : PluginWindow::normalBackground);

        rig.window->closeButtonPressed(); // onClose deletes the window
        EXPECT_EQ (rig.window, nullptr);
        EXPECT_EQ (rig.closeCalls, 1);
        EXPECT_EQ (rig.windowLastOpen, c.lastOpenAfterClose);
        EXPECT_FALSE (rig.keepWindow);
    }
}

TEST_P (FixtureWindow, EscapeClosesTheWindowOnceTheKeyIsHandled)
{
    WindowRig rig (*instance);
    EXPECT_FALSE (rig.window->keyPressed (juce::KeyPress ('x')));
    EXPECT_TRUE (rig.window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (rig.closeCalls, 0);
    runPending();
    EXPECT_EQ (rig.closeCalls, 1);
    EXPECT_EQ (rig.window, nullptr);

    // A window deleted before the posted close runs is left alone.
    rig.open();
    EXPECT_TRUE (rig.window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    rig.window.reset();
    runPending();
    EXPECT_EQ (rig.closeCalls, 1);
}

TEST_P (FixtureWindow, TitleBarButtonsShortenInNarrowWindows)
{
    WindowRig rig (*instance);
    auto& window = *rig.window;
    const auto h = window.getTitleBarHeight();

    window.setSize (600, window.getHeight());
    EXPECT_EQ (window.getGuideButton().getButtonText(), "?");
    EXPECT_EQ (window.getGuideButton().getBounds(), juce::Rectangle<int> (3, 2, h - 4, h - 4));
    EXPECT_EQ (window.getLinkButton().getButtonText(), "Link");
    EXPECT_EQ (window.getLinkButton().getBounds(), juce::Rectangle<int> (h + 2, 2, 40, h - 4));
    Snapshot::saveSnapshot (window, "PluginWindow-Narrow");

    window.setSize (619, window.getHeight());
    EXPECT_EQ (window.getGuideButton().getButtonText(), "MPE Guide");
    EXPECT_EQ (window.getGuideButton().getBounds(), juce::Rectangle<int> (3, 2, 80, h - 4));
    EXPECT_EQ (window.getLinkButton().getButtonText(), "Link Parameters");
    EXPECT_EQ (window.getLinkButton().getBounds(), juce::Rectangle<int> (86, 2, 105, h - 4));
    Snapshot::saveSnapshot (window, "PluginWindow-Wide");
}

TEST_P (FixtureWindow, GuideAndLinkingWindowOpenAndCloseFromTheTitleBar)
{
    WindowRig rig (*instance);
    auto& window = *rig.window;

    // "MPE Guide" twice: the guide opens under the button, then goes.
    window.getGuideButton().triggerClick();
    runPending();
    auto* box = window.getGuideCallout();
    ASSERT_NE (box, nullptr);
    auto* guide = dynamic_cast<MPEGuideComp*> (box->getChildComponent (0));
    ASSERT_NE (guide, nullptr);
    EXPECT_TRUE (guide->getText().startsWith (MPEGuideComp::generalHint));
    Snapshot::saveSnapshot (*box, "PluginWindow-GuideCallout");

    window.toggleGuide();
    runPending();
    EXPECT_EQ (window.getGuideCallout(), nullptr);

    // "Link Parameters" twice: the linking window opens beside this one, then goes.
    window.getLinkButton().triggerClick();
    runPending();
    auto* links = window.getLinkWindow();
    ASSERT_NE (links, nullptr);
    EXPECT_EQ (links->getScreenPosition(), LinkParamtersWindow::positionBeside (window.getScreenPosition()));
    EXPECT_EQ (links->getName(), "Choose which Veltro Fixture parameters to forward");

    window.toggleLinkWindow();
    EXPECT_EQ (window.getLinkWindow(), nullptr);

    // The linking window's own close button goes through the window that owns it.
    window.toggleLinkWindow();
    window.getLinkWindow()->closeButtonPressed();
    runPending();
    EXPECT_EQ (window.getLinkWindow(), nullptr);
    EXPECT_NE (rig.window, nullptr);

    // Deleting the instrument window takes an open guide and linking window with it.
    window.toggleLinkWindow();
    window.toggleGuide();
    juce::Component::SafePointer<juce::Component> openGuide (window.getGuideCallout());
    juce::Component::SafePointer<juce::Component> openLinks (window.getLinkWindow());
    ASSERT_NE (openGuide, nullptr);
    rig.window.reset();
    EXPECT_EQ (openLinks, nullptr);
    runPending();
    EXPECT_EQ (openGuide, nullptr);
}

TEST_P (FixtureWindow, AWindowOpenedFromTheMenuShowsTheGuideAtOnce)
{
    WindowRig rig (*instance, false, true);
    EXPECT_EQ (rig.window->getGuideCallout(), nullptr);
    runPending();
    EXPECT_NE (rig.window->getGuideCallout(), nullptr);

    // Closed before its first click arrives: nothing opens.
    rig.window.reset();
    rig.open (true);
    rig.window.reset();
    runPending();
}

TEST_P (FixtureWindow, HidesBehindOtherApplicationsAndComesBackWithTheHost)
{
    WindowRig rig (*instance);
    ToolkitTest::expectHidesBehindOtherApplications (*rig.window, rig.window->getForeground());
}

TEST_P (FixtureWindow, ComesBackWithTheKeyboardUnlessTheHostCameBackWithTheEditorsWindow)
{
    // Back with another window of the host (its main window, say): the
    // window takes the keyboard, as it did before the host went. Back with
    // the window that holds the plug-in's editor (a click into the editor
    // brings it): the editor keeps the keyboard, and the click its menu.
    for (const auto editorInFront : { false, true })
    {
        SCOPED_TRACE (editorInFront);
        WindowRig rig (*instance);
        rig.editorInFront = editorInFront;
        auto& window = *rig.window;

        rig.foregroundOurs = false;
        ToolkitTest::tick();
        ASSERT_FALSE (window.isVisible());

        rig.foregroundOurs = true;
        ToolkitTest::tick (2);
        ASSERT_TRUE (window.isVisible());
        ASSERT_NE (window.getPeer(), nullptr);

        if (editorInFront)
        {
            // Past every later try the window would make to take it.
            ToolkitTest::tick (100);
            EXPECT_FALSE (window.getPeer()->isFocused());
        }
        else
        {
            // The window asks for the keyboard on the ticks after it shows,
            // for a while, as the shared timer ticks (every 10 ms): it cannot
            // have it before the server has shown it.
            ASSERT_TRUE (MessagePump::runUntil ([&] {
                return Zel::Platform::isWindowShownOrUnknown (window.getPeer()->getNativeHandle());
            })) << "hang: the server never showed the window";

            EXPECT_TRUE (MessagePump::runUntil ([&] {
                ToolkitTest::tick();
                juce::Thread::sleep (10);
                return window.getPeer()->isFocused();
            })) << "hang: the window never took the keyboard";
        }
    }
}

TEST_P (FixtureWindow, ASavedPositionOffEveryDisplayIsBroughtOnScreen)
{
    WindowRig rig (*instance);
    rig.window.reset();

    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    rig.position = { screen.getRight() + 500, 100 };
    rig.open();
    EXPECT_TRUE (screen.contains (rig.window->getScreenBounds())) << rig.window->getScreenBounds().toString();
    EXPECT_EQ (rig.window->getScreenPosition().y, 100);
}

INSTANTIATE_TEST_SUITE_P (Formats, FixtureWindow, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "VST3" : "VST2"; });

TEST (PluginWindow, ShowsTheOwnEditorOfADebianInstrument)
{
    const juce::File nekobi ("/usr/lib/vst/Nekobi-vst.so");
    ASSERT_TRUE (nekobi.existsAsFile()) << "dpf-plugins-vst is not installed";

    auto instance = createInstance (nekobi, false);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    WindowRig rig (*instance);
    auto* editor = rig.window->getInstanceEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor), nullptr);
    EXPECT_EQ (rig.window->getName(), instance->getName() + " (VST)");
    EXPECT_EQ (rig.window->getWidth(), editor->getWidth() + 2);
    runPending();
    Snapshot::saveSnapshot (*rig.window, "PluginWindow-Nekobi");

    rig.window->closeButtonPressed();
    EXPECT_EQ (rig.window, nullptr);
}
