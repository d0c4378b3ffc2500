#include "EditorTestKit.h"
#include "common/XWindowProperties.h"
#include "gui/editor/EditorSizing.h"
#include "gui/editor/keyboard/KeyboardPort.h"

#include <gtest/gtest.h>

using EditorTest::OpenEditor;
using EditorTest::stateAHostWouldSave;
using ToolkitTest::dispatchPendingMessages;

namespace
{
double savedMultiplier (const juce::XmlElement& state)
{
    auto* element = state.getChildByName ("pluginGUIWidthMultiplier");
    return element != nullptr ? element->getDoubleAttribute ("value", -1.0) : -1.0;
}
} // namespace

TEST (VeltroChordsEditor, OpensAtDesignSizeWithTrayAndMainGUI)
{
    OpenEditor open;
    auto& editor = *open.editor;

    EXPECT_EQ (editor.getName(), "VeltroChordsEditor");
    EXPECT_EQ (editor.getWidth(), 942);
    EXPECT_EQ (editor.getHeight(), 430);
    EXPECT_TRUE (editor.isOpaque());
    EXPECT_TRUE (editor.getWantsKeyboardFocus());
    EXPECT_EQ (&editor.getLookAndFeel(), &editor.getPluginLookAndFeel());
    EXPECT_FLOAT_EQ (editor.getPluginLookAndFeel().getUIScale(), 14.0f);
    EXPECT_EQ (VC::VeltroChordsEditor::getLiveEditorCount(), 1);

    // The host may not resize; the corner may, within 600 x 273 and the ratio.
    EXPECT_FALSE (editor.isResizable());
    auto* constrainer = editor.getConstrainer();
    ASSERT_EQ (constrainer, &editor.getBoundsConstrainer());
    EXPECT_EQ (constrainer->getMinimumWidth(), 600);
    EXPECT_EQ (constrainer->getMinimumHeight(), 273);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 942.0 / 430.0, 1.0e-9);

    auto* mainGUI = editor.getMainGUI();
    ASSERT_NE (mainGUI, nullptr);
    EXPECT_EQ (mainGUI->getName(), "MainGUI");
    EXPECT_EQ (mainGUI->getBounds(), juce::Rectangle<int> (0, 0, 942, 390));
    EXPECT_EQ (editor.getHelpTray().getBounds(), juce::Rectangle<int> (0, 390, 942, 40));
    EXPECT_TRUE (editor.getHelpTray().isVisible());
    EXPECT_FALSE (editor.getResizeSnapshot().isVisible());
    ASSERT_NE (open.panel(), nullptr);
    EXPECT_EQ (open.panel()->getBounds(), juce::Rectangle<int> (0, 0, 942, 390));

    // The main GUI is the topmost of the editor's own children (JUCE's corner resizer floats above all).
    auto& children = editor.getChildren();
    EXPECT_LT (children.indexOf (&editor.getHelpTray()), children.indexOf (mainGUI));
}

TEST (VeltroChordsEditor, HelpTrayOffGivesTheShorterHeightAtTheSamePosition)
{
    OpenEditor open;
    auto& editor = *open.editor;
    const auto position = editor.getPosition();

    open.processor.state.helpTrayVisiblity = false;
    editor.applyHelpTrayState();
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (position.x, position.y, 942, 390));
    EXPECT_FALSE (editor.getHelpTray().isVisible());
    EXPECT_EQ (editor.getMainGUI()->getBounds(), juce::Rectangle<int> (0, 0, 942, 390));
    EXPECT_NEAR (editor.getBoundsConstrainer().getFixedAspectRatio(), 942.0 / 390.0, 1.0e-9);

    open.processor.state.helpTrayVisiblity = true;
    editor.applyHelpTrayState();
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (position.x, position.y, 942, 430));
    EXPECT_TRUE (editor.getHelpTray().isVisible());

    // A saved state with the tray off opens at the shorter height.
    OpenEditor trayOff ([] (VeltroChordsProcessor& p) { p.state.helpTrayVisiblity = false; });
    EXPECT_EQ (trayOff.editor->getWidth(), 942);
    EXPECT_EQ (trayOff.editor->getHeight(), 390);
}

TEST (VeltroChordsEditor, SavedScaleOpensAtThatScaleAndASmallOneAtTheMinimum)
{
    OpenEditor larger ([] (VeltroChordsProcessor& p) { p.state.pluginGUIWidthMultiplier = 1.5; });
    EXPECT_EQ (larger.editor->getWidth(), 1413);
    EXPECT_EQ (larger.editor->getHeight(), 645);
    EXPECT_EQ (larger.editor->getHelpTray().getHeight(), 60);
    EXPECT_FLOAT_EQ (larger.editor->getPluginLookAndFeel().getUIScale(), 21.0f);

    OpenEditor tiny ([] (VeltroChordsProcessor& p) { p.state.pluginGUIWidthMultiplier = 0.2; });
    EXPECT_EQ (tiny.editor->getWidth(), 600);
    EXPECT_EQ (tiny.editor->getHeight(), 274);
    // The multiplier follows the size actually shown.
    EXPECT_DOUBLE_EQ (tiny.processor.state.pluginGUIWidthMultiplier, 600.0 / 942.0);
}

TEST (VeltroChordsEditor, SizeChangesReachTheStateAHostSavesOffTheMessageThread)
{
    OpenEditor open;
    open.processor.savedState.captureNow();

    open.editor->setSize (1884, 860);
    EXPECT_DOUBLE_EQ (open.processor.state.pluginGUIWidthMultiplier, 2.0);

    auto saved = stateAHostWouldSave (open.processor);
    ASSERT_NE (saved, nullptr);
    EXPECT_DOUBLE_EQ (savedMultiplier (*saved), 2.0);
}

TEST (VeltroChordsEditor, LiveResizeShowsAStillPictureUntilTheDragEnds)
{
    OpenEditor open;
    auto& editor = *open.editor;
    auto& constrainer = editor.getBoundsConstrainer();

    constrainer.resizeStart();
    EXPECT_TRUE (editor.getResizeSnapshot().isVisible());
    EXPECT_FALSE (editor.getMainGUI()->isVisible());
    EXPECT_FALSE (open.panel()->isVisible());
    EXPECT_EQ (editor.getResizeSnapshot().getImage().getWidth(), 942);
    EXPECT_EQ (editor.getResizeSnapshot().getImage().getHeight(), 430);

    // While dragging only the picture follows; the panel keeps its old layout.
    editor.setSize (1200, 548);
    EXPECT_EQ (editor.getResizeSnapshot().getBounds(), juce::Rectangle<int> (0, 0, 1200, 548));
    EXPECT_EQ (editor.getMainGUI()->getWidth(), 942);

    constrainer.resizeEnd();
    EXPECT_FALSE (editor.getResizeSnapshot().isVisible());
    EXPECT_TRUE (open.panel()->isVisible());
    EXPECT_EQ (editor.getMainGUI()->getBounds(), juce::Rectangle<int> (0, 0, 1200, 497));
    EXPECT_EQ (editor.getHelpTray().getBounds(), juce::Rectangle<int> (0, 497, 1200, 51));
    EXPECT_EQ (open.panel()->getWidth(), 1200);
}

TEST (VeltroChordsEditor, CountsLiveEditorsAndRegistersWithTheHostManagerWhenShowing)
{
    {
        OpenEditor first;
        EXPECT_TRUE (first.processor.hostManager.isEditorShowing());

        OpenEditor second;
        EXPECT_EQ (VC::VeltroChordsEditor::getLiveEditorCount(), 2);

        // Off screen it no longer counts as showing.
        second.editor->setVisible (false);
        EXPECT_FALSE (second.processor.hostManager.isEditorShowing());
    }

    EXPECT_EQ (VC::VeltroChordsEditor::getLiveEditorCount(), 0);

    // An editor that was never on screen is not showing.
    VeltroChordsProcessor processor;
    VC::VeltroChordsEditor hidden (processor);
    hidden.parentHierarchyChanged();
    EXPECT_FALSE (processor.hostManager.isEditorShowing());
}

TEST (VeltroChordsEditor, StateLoadRefreshesTheOpenEditorAndNeverAClosedOne)
{
    auto open = std::make_unique<OpenEditor>();
    auto& processor = open->processor;
    ASSERT_NE (processor.state.refreshEditorAfterLoad, nullptr);

    // A state with the tray off, loaded as a host would.
    VeltroChordsProcessor source;
    source.state.helpTrayVisiblity = false;
    juce::MemoryBlock block;
    saveStateToBinary (source.state, block, "VeltroChordsState");

    processor.setStateInformation (block.getData(), (int) block.getSize());
    dispatchPendingMessages();
    EXPECT_EQ (open->editor->getHeight(), 390);
    EXPECT_FALSE (open->editor->getHelpTray().isVisible());

    // Closing removes the refresh; a later load finds none.
    open->editor.reset();
    EXPECT_EQ (processor.state.refreshEditorAfterLoad, nullptr);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    dispatchPendingMessages();
}

TEST (VeltroChordsEditor, TheProcessorBuildsItThroughTheInstalledFactory)
{
    VeltroChordsProcessor::setEditorFactory (nullptr);
    {
        VeltroChordsProcessor withoutGUI;
        EXPECT_FALSE (withoutGUI.hasEditor());
        EXPECT_EQ (withoutGUI.createEditorIfNeeded(), nullptr);
    }

    VeltroChordsProcessor::setEditorFactory ([] (VeltroChordsProcessor& p) -> juce::AudioProcessorEditor* {
        return new VC::VeltroChordsEditor (p);
    });

    VeltroChordsProcessor processor;
    EXPECT_TRUE (processor.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (dynamic_cast<VC::VeltroChordsEditor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 942);
    processor.editorBeingDeleted (editor.get());
    editor.reset();

    VeltroChordsProcessor::setEditorFactory (nullptr);
}

TEST (VeltroChordsEditor, ACornerDragStaysBetweenTheEditorsPositionAndTheScreensEdges)
{
    // The test display is 1920 x 1080 without a window manager: the user area is all of it.
    OpenEditor open;
    auto& editor = *open.editor;
    auto& constrainer = editor.getBoundsConstrainer();
    const auto screen = VC::EditorSizing::getScreenArea();
    ASSERT_EQ (screen, juce::Rectangle<int> (0, 0, 1920, 1080));

    struct Case
    {
        juce::Point<int> position;
        juce::Point<int> drag;
        juce::Point<int> expected;
    };

    const Case cases[] = {
        { { 40, 40 }, { 0, 400 }, { 1818, 830 } },   // room enough: the drag as asked
        { { 900, 100 }, { 0, 400 }, { 1020, 466 } }, // the right edge stops it
        { { 300, 700 }, { 600, 0 }, { 832, 380 } },  // the bottom edge stops it
        { { 1300, 600 }, { 400, 400 }, { 620, 283 } },
        { { 1500, 900 }, { 100, 100 }, { 600, 274 } }, // less room than the minimum: the minimum
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.position.toString() + " dragged by " + c.drag.toString());
        editor.setBounds (juce::Rectangle<int> (942, 430).withPosition (c.position));

        // As JUCE's corner resizer drives it.
        constrainer.resizeStart();
        constrainer.setBoundsForComponent (&editor, editor.getBounds().withSize (942 + c.drag.x, 430 + c.drag.y),
                                           false, false, true, true);
        constrainer.resizeEnd();

        EXPECT_EQ (editor.getWidth(), c.expected.x);
        EXPECT_EQ (editor.getHeight(), c.expected.y);
        EXPECT_EQ (editor.getPosition(), c.position);
        EXPECT_DOUBLE_EQ (open.processor.state.pluginGUIWidthMultiplier, c.expected.x / 942.0);
    }
}

TEST (VeltroChordsEditor, AHostsPassingTinyLayoutLeavesTheKeyboardAndTheSavedScaleAlone)
{
    OpenEditor open ([] (VeltroChordsProcessor& p) { p.state.pluginGUIWidthMultiplier = 1.5; });
    auto& port = dynamic_cast<KeyboardPort&> (open.child ("KeyboardPort"));
    const auto start = port.getViewport().getViewPositionX();
    const auto width = port.getWidth();
    EXPECT_NEAR (start, KeyboardPort::designViewX * 1.5, 1);

    // Laid out at 1 x 1 while the host embeds it: a project saved meanwhile
    // keeps the musician's scale.
    open.editor->setSize (1, 1);
    auto saved = stateAHostWouldSave (open.processor);
    ASSERT_NE (saved, nullptr);
    EXPECT_DOUBLE_EQ (savedMultiplier (*saved), 1.5);

    // Then at its real size.
    open.editor->setSize (1413, 645);
    EXPECT_EQ (port.getWidth(), width);
    EXPECT_EQ (port.getViewport().getViewPositionX(), start);
}

#if JUCE_LINUX
namespace
{
/** The editor in a window of its own inside a host's window, sized by the
    host, as JUCE's VST2 wrapper shows it. A cover on top notes when any part
    of the window was last painted.
*/
struct EmbeddedEditor : juce::Component
{
    explicit EmbeddedEditor (VC::VeltroChordsEditor& e)
        : editor (e)
    {
        addAndMakeVisible (editor);
        cover.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (cover);
        setSize (editor.getWidth(), editor.getHeight());
    }

    void resized() override
    {
        editor.setBounds (getLocalBounds());
        cover.setBounds (getLocalBounds());
    }

    struct Cover : juce::Component
    {
        void paint (juce::Graphics&) override { lastPaintMs = juce::Time::getMillisecondCounter(); }
        juce::uint32 lastPaintMs = 0;
    };

    VC::VeltroChordsEditor& editor;
    Cover cover;
};

/** When the window's peer last went through a display refresh. */
struct RefreshTimes : juce::ComponentPeer::VBlankListener
{
    void onVBlank() override { lastMs = juce::Time::getMillisecondCounter(); }
    juce::uint32 lastMs = 0;
};
} // namespace

TEST (VeltroChordsEditor, AHostsLayoutOfItsWindowAfterAPauseReachesItWhenARepaintComesFirst)
{
    VeltroChordsProcessor processor;
    VC::VeltroChordsEditor editor (processor);

    juce::Component host;
    host.setOpaque (true);
    host.setBounds (40, 40, 942, 430);
    host.addToDesktop (0);
    host.setVisible (true);

    EmbeddedEditor embedded (editor);
    embedded.addToDesktop (0, host.getPeer()->getNativeHandle());
    embedded.setVisible (true);
    auto* peer = embedded.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto window = (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();

    RefreshTimes refreshes;
    peer->addVBlankListener (&refreshes);

    // JUCE's window lets its picture go after 3 s without painting; it makes a
    // new one for the next paint. A refresh well after the last paint (the
    // window has nothing more to paint) has let it go.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return embedded.cover.lastPaintMs != 0; })) << "never painted";
    EXPECT_TRUE (MessagePump::runUntil ([&] { return refreshes.lastMs > embedded.cover.lastPaintMs + 3500; }));

    // The host lays the window out; a repaint is done before the window has
    // read the news of it. The window keeps the host's size, and the editor
    // takes it.
    XWindowProperties::resize (window, 754, 344);
    editor.repaint();
    peer->performAnyPendingRepaintsNow();

    const juce::Point<int> laidOut { 754, 344 };
    const auto sizeOf = [] (const juce::Component& c) { return juce::Point<int> { c.getWidth(), c.getHeight() }; };
    EXPECT_TRUE (MessagePump::runUntil ([&] { return sizeOf (editor) == laidOut || XWindowProperties::windowSize (window) != laidOut; }));
    EXPECT_EQ (XWindowProperties::windowSize (window), laidOut) << "the repaint put the window back";
    EXPECT_EQ (sizeOf (editor), laidOut);
    EXPECT_DOUBLE_EQ (processor.state.pluginGUIWidthMultiplier, 754.0 / 942.0);

    peer->removeVBlankListener (&refreshes);
    embedded.removeFromDesktop();
    host.removeFromDesktop();
    MessagePump::runPending();
}
#endif
