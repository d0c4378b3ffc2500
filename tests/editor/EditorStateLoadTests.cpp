// A state loaded while the editor is open brings its own help tray and size,
// in both editions (this file is compiled for each), from whichever thread the
// host loads it.

#include "common/MessagePump.h"
#include "editor/EditorTestKit.h"

#include <gtest/gtest.h>

using ToolkitTest::dispatchPendingMessages;

namespace
{
/** The editor shown on the desktop, made as a plug-in wrapper makes it (through
    the processor) or directly, as the test kit does.
*/
struct ShownEditor
{
    ShownEditor (VeltroChordsProcessor& p, bool throughTheProcessor)
        : processor (p)
    {
        if (throughTheProcessor)
        {
            VeltroChordsProcessor::setEditorFactory ([] (VeltroChordsProcessor& owner) -> juce::AudioProcessorEditor* {
                return new VC::VeltroChordsEditor (owner);
            });

            editor = dynamic_cast<VC::VeltroChordsEditor*> (processor.createEditorIfNeeded());
            VeltroChordsProcessor::setEditorFactory (nullptr);
        }
        else
        {
            editor = new VC::VeltroChordsEditor (processor);
        }

        if (editor != nullptr)
        {
            editor->setTopLeftPosition (40, 40);
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        dispatchPendingMessages();
    }

    ~ShownEditor()
    {
        if (editor != nullptr)
        {
            processor.editorBeingDeleted (editor);
            delete editor;
        }

        dispatchPendingMessages();
    }

    VeltroChordsProcessor& processor;
    VC::VeltroChordsEditor* editor = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ShownEditor)
};

juce::MemoryBlock savedWith (bool trayShown, double multiplier)
{
    VeltroChordsProcessor source;
    source.state.helpTrayVisiblity = trayShown;
    source.state.pluginGUIWidthMultiplier = multiplier;
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}
} // namespace

TEST (EditorStateLoad, TheOpenEditorTakesTheLoadedTrayAndSizeFromEitherThreadAtEveryScale)
{
    /** A saved scale and the editor's size for it without the tray (design 942 x 390) and with it (942 x 430). */
    struct Scale
    {
        double multiplier;
        juce::Point<int> trayOff, trayOn;
    };

    // On the 1920 x 1080 test display. Below the minimum the editor stays at
    // 600 x 273 or more; twice the design size still fits.
    const Scale scales[] = {
        { 0.5, { 659, 273 }, { 600, 274 } },
        { 1.0, { 942, 390 }, { 942, 430 } },
        { 1.5, { 1413, 585 }, { 1413, 645 } },
        { 2.0, { 1884, 780 }, { 1884, 860 } },
    };

    const auto check = [] (const Scale& scale, bool trayShown, bool fromHostThread, bool throughTheProcessor) {
        VeltroChordsProcessor processor;
        processor.state.helpTrayVisiblity = ! trayShown;
        ShownEditor open (processor, throughTheProcessor);
        ASSERT_NE (open.editor, nullptr);
        auto& editor = *open.editor;
        ASSERT_EQ (editor.getHelpTray().isVisible(), ! trayShown);

        const auto block = savedWith (trayShown, scale.multiplier);
        const auto load = [&] { processor.setStateInformation (block.getData(), (int) block.getSize()); };

        if (fromHostThread)
            MessagePump::runElsewhere (load);
        else
            load();

        const auto expected = trayShown ? scale.trayOn : scale.trayOff;
        ASSERT_TRUE (MessagePump::runUntil ([&] { return editor.getHelpTray().isVisible() == trayShown && editor.getWidth() == expected.x; }))
            << "hang: the editor never followed the loaded state";
        dispatchPendingMessages();

        EXPECT_EQ (editor.getHelpTray().isShowing(), trayShown);
        EXPECT_EQ (juce::Point<int> (editor.getWidth(), editor.getHeight()), expected);

        // The panel takes the room the tray leaves.
        const auto trayHeight = trayShown ? editor.getHelpTray().getHeight() : 0;
        EXPECT_EQ (editor.getMainGUI()->getBounds(), editor.getLocalBounds().withTrimmedBottom (trayHeight));

        if (trayShown)
            EXPECT_EQ (editor.getHelpTray().getBounds(), editor.getLocalBounds().removeFromBottom (trayHeight));
    };

    for (const auto& scale : scales)
    {
        for (auto trayShown : { false, true })
        {
            for (auto fromHostThread : { false, true })
            {
                for (auto throughTheProcessor : { true, false })
                {
                    SCOPED_TRACE (juce::String ("scale ") + juce::String (scale.multiplier) + (trayShown ? ", tray on" : ", tray off")
                                  + (fromHostThread ? ", loaded from a host thread" : ", loaded on the message thread")
                                  + (throughTheProcessor ? ", editor made by the processor" : ", editor made directly"));
                    check (scale, trayShown, fromHostThread, throughTheProcessor);

                    // One hang is enough to tell.
                    if (::testing::Test::HasFatalFailure())
                        return;
                }
            }
        }
    }

    // A picture of the editor after a tray-off load at 1.5, for a look by eye.
    VeltroChordsProcessor processor;
    ShownEditor open (processor, false);
    const auto block = savedWith (false, 1.5);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    ASSERT_TRUE (MessagePump::runUntil ([&] { return ! open.editor->getHelpTray().isVisible(); })) << "hang: the editor never followed the loaded state";
    dispatchPendingMessages();
    const auto image = open.editor->createComponentSnapshot (open.editor->getLocalBounds(), true, 1.0f);
#if VELTRO_MFX_EDITION
    EXPECT_TRUE (EditorTest::writeSnapshot (image, "mfx-editor-after-load-tray-off-1.5").existsAsFile());
#else
    EXPECT_TRUE (EditorTest::writeSnapshot (image, "editor-after-load-tray-off-1.5").existsAsFile());
#endif
}
