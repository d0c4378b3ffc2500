#include "HostingTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

// The host manager's side of the hosted instrument's window: the editor it
// follows and the factory that builds the window.

TEST (HostManager, AnEditorThatIsNotShowingOpensNoWindow)
{
    HostManagerRig rig;
    juce::Component editor;
    rig.manager->setEditor (&editor);
    EXPECT_FALSE (rig.manager->isEditorShowing());
    rig.manager->openPluginWindow();
    rig.manager->setEditor (nullptr);
    runPending();
    EXPECT_EQ (rig.manager->getPluginWindow(), nullptr);
    EXPECT_EQ (rig.manager->getSavedWindowPosition(), juce::Point<int> (-1, 200));
}

TEST (HostManager, TheWindowFactoryBuildsTheHostedWindowWhichTellsItsMovesAndItsClose)
{
    HostManagerRig rig;
    ASSERT_TRUE (rig.hostPlugin (describePlugin (getFixtureFile (false), false)));

    // Without a factory no window opens.
    rig.manager->openPluginWindow();
    EXPECT_EQ (rig.manager->getPluginWindow(), nullptr);

    struct Seen
    {
        juce::AudioProcessor* instance = nullptr;
        juce::Point<int>* position = nullptr;
        bool* keepWindow = nullptr;
        ForwardingSlots* forwarding = nullptr;
        std::function<void()> onClose;
        bool showGuide = false;
        int built = 0;
    } seen;

    rig.manager->setPluginWindowFactory ([&seen] (const HostManager::PluginWindowSetup& setup) {
        seen.instance = &setup.instance;
        seen.position = setup.position;
        seen.keepWindow = setup.keepWindow;
        seen.forwarding = setup.forwarding;
        seen.onClose = setup.onClose;
        seen.showGuide = setup.showGuide;
        ++seen.built;
        auto window = std::make_unique<juce::DocumentWindow> ("Fixture", juce::Colours::black, juce::DocumentWindow::closeButton, false);
        window->setBounds (juce::Rectangle<int> (200, 100).withPosition (*setup.position));
        return window;
    });

    rig.manager->setSavedWindowPosition ({ 30, 40 });
    rig.manager->setKeepWindow (true);
    rig.manager->openPluginWindow();
    auto* window = rig.manager->getPluginWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (seen.instance, rig.forwarder.getInstance());
    EXPECT_EQ (*seen.position, juce::Point<int> (30, 40));
    EXPECT_TRUE (*seen.keepWindow);
    EXPECT_EQ (seen.forwarding, &rig.slots);
    EXPECT_TRUE (seen.showGuide); // chosen from the menu: the guide shows with the first window

    // The next window opens where this one was moved to.
    window->setTopLeftPosition (70, 80);
    EXPECT_EQ (rig.manager->getSavedWindowPosition(), juce::Point<int> (70, 80));

    // Its close button deletes it and marks the project changed.
    const auto dummyBefore = rig.dummyHolder->get();
    seen.onClose();
    EXPECT_EQ (rig.manager->getPluginWindow(), nullptr);
    runPending();
    EXPECT_NE (rig.dummyHolder->get(), dummyBefore);

    rig.manager->openPluginWindow();
    EXPECT_EQ (seen.built, 2);
    EXPECT_FALSE (seen.showGuide);

    // A swap of the source deletes the window first.
    rig.manager->setHostType (HostType::internalSynth, false);
    EXPECT_EQ (rig.manager->getPluginWindow(), nullptr);
    rig.manager->openPluginWindow();
    EXPECT_EQ (seen.built, 2);
}

TEST (HostManager, AWindowMayCallItsCloseFunctionAsItsLastAct)
{
    // A window that keeps the close function itself and calls it, not a copy:
    // deleting the window ends the function while it runs. Its storage is then
    // scribbled over, so that anything the function still read from its own
    // captures would be garbage (and crash) rather than stale but intact.
    struct SelfClosingWindow : juce::DocumentWindow
    {
        explicit SelfClosingWindow (std::function<void()> close)
            : juce::DocumentWindow ("Self-closing", juce::Colours::black, juce::DocumentWindow::closeButton, false)
        {
            new (storage) std::function<void()> (std::move (close));
        }

        ~SelfClosingWindow() override
        {
            stored().~function();
            std::memset (storage, 0xa5, sizeof (storage));
        }

        std::function<void()>& stored() { return *std::launder (reinterpret_cast<std::function<void()>*> (storage)); }

        void closeButtonPressed() override { stored()(); }

        alignas (std::function<void()>) unsigned char storage[sizeof (std::function<void()>)];
    };

    HostManagerRig rig;
    ASSERT_TRUE (rig.hostPlugin (describePlugin (getFixtureFile (false), false)));
    rig.manager->setPluginWindowFactory ([] (const HostManager::PluginWindowSetup& setup) {
        return std::make_unique<SelfClosingWindow> (setup.onClose);
    });

    rig.manager->openPluginWindow();
    auto* window = rig.manager->getPluginWindow();
    ASSERT_NE (window, nullptr);

    const auto dummyBefore = rig.dummyHolder->get();
    window->closeButtonPressed();
    EXPECT_EQ (rig.manager->getPluginWindow(), nullptr);
    runPending();
    EXPECT_NE (rig.dummyHolder->get(), dummyBefore) << "the close still reaches the host";
}
