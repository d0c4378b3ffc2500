// The MIDI-effect edition's editor: the shared views compiled as the edition,
// with the bend-range box on the panel in the sound menu's place and a
// shorter settings pop-up.

#include "common/MessagePump.h"
#include "common/Snapshot.h"
#include "editor/EditorTestKit.h"
#include "foundation/resources/Registry.h"
#include "gui/editor/presets/ChordPresetSelectionComp.h"

#include <gtest/gtest.h>

using EditorTest::boundsIn;
using EditorTest::HostRecorder;
using EditorTest::OpenEditor;
using ToolkitTest::dispatchPendingMessages;
using ToolkitTest::tick;

namespace
{
void expectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, const juce::String& what)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 0.01f) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), 0.01f) << what;
    EXPECT_NEAR (actual.getRight(), expected.getRight(), 0.01f) << what;
    EXPECT_NEAR (actual.getBottom(), expected.getBottom(), 0.01f) << what;
}

// Names come out in the parent's child order, so the joined string checks both which children
// exist and their order.
juce::StringArray childNames (juce::Component& parent)
{
    juce::StringArray names;

    for (auto* c : parent.getChildren())
        names.add (c->getName());

    return names;
}
} // namespace

// Each row is in the 942 x 390 design space and is scaled by the panel's actual size. For example,
// if the panel came out at 1884 x 780, sx and sy would both be 2 and the bend-range box would be
// expected at 324, 38, 316, 78.
TEST (MidiEffectPanel, LaysOutTheBendRangeBoxInTheSoundMenusPlaceAtAnyWidth)
{
    using Child = VC::PluginGUI::Child;

    struct Row
    {
        Child child;
        juce::Rectangle<float> design;
    };

    // The rows that differ from the product's panel, and two that do not.
    const Row rows[] = {
        { Child::bendRangeBox, { 162, 19, 158, 39 } },
        { Child::chordPresetMenu, { 409, 24, 179, 30 } },
        { Child::settingsPopup, { 764, 135, 170, 224 } },
        { Child::learnButton, { 648, 24, 66, 30 } },
        { Child::background, { 0, 0, 942, 390 } },
    };

    // One whole and one fractional multiplier, so the layout is checked where scaled coordinates
    // are not integers.
    for (auto multiplier : { 1.0, 1.7 })
    {
        OpenEditor open ([=] (VeltroChordsProcessor& p) { p.state.pluginGUIWidthMultiplier = multiplier; });
        auto& panel = *open.panel();
        // The scale comes from the panel's real size, not from the multiplier, so any rounding of
        // the panel to whole pixels is absorbed.
        const auto sx = panel.getWidth() / 942.0f, sy = panel.getHeight() / 390.0f;

        for (const auto& row : rows)
        {
            auto& child = panel.getChild (row.child);
            const auto what = child.getName() + " at " + juce::String (multiplier);
            // boundsIn would give panel coordinates even for a nested child, so the direct parent
            // is asserted first; a failing ASSERT ends the whole test.
            ASSERT_EQ (child.getParentComponent(), &panel) << what;
            expectNear (boundsIn (panel, child),
                        { row.design.getX() * sx, row.design.getY() * sy, row.design.getWidth() * sx, row.design.getHeight() * sy },
                        what);
        }

        // The box has no caption of its own (the picture carries it): only the
        // choice, at 122, 8, 32, 24 of the box's 158 x 39.
        auto& range = panel.getChild (Child::bendRangeBox);
        // The same name appears in the child-order list checked at the end of this test.
        EXPECT_EQ (range.getName(), "TargetRange");
        ASSERT_EQ (range.getNumChildComponents(), 1);
        // The choice's design offset is added to the box's origin: 162 + 122 = 284 and 19 + 8 =
        // 27, then scaled like every other row.
        expectNear (boundsIn (panel, *range.getChildComponent (0)),
                    { (162 + 122) * sx, (19 + 8) * sy, 32 * sx, 24 * sy }, "box at " + juce::String (multiplier));
    }

    // A fresh editor at the default width; the box sits between the preset strip and the no-return
    // button.
    EXPECT_EQ (childNames (*OpenEditor().panel()).joinIntoString (" "),
               "background ChordHoldersWindow ModeButtons ChordPresetSelectionComp TargetRange noReturnButton "
               "noLastButton InputWheelSection MainChordSliderSection KeyboardPort ChordLearnButton "
               "ChordClearButton creditsButton monitorButton settingsPopup settingsButton");
}

TEST (MidiEffectPanel, BendRangeBoxSetsTheRangeAsTheProductsPopUpDoes)
{
    OpenEditor open;
    auto& parameter = *open.processor.state.params.bendRange;
    // The cast is checked with ASSERT_NE so that another class in the box's slot fails the test
    // instead of crashing it.
    auto* range = dynamic_cast<TargetRange*> (&open.panel()->getChild (VC::PluginGUI::Child::bendRangeBox));
    ASSERT_NE (range, nullptr);
    auto& box = range->getBox();

    EXPECT_EQ (range->getHelpText(), TargetRange::helpText);
    ASSERT_EQ (box.getNumItems(), 4);
    // Ids start at 1, so id 4 is the fourth choice, and the parameter's index is the id minus 1.
    EXPECT_EQ (box.getSelectedId(), 4); // "48"

    HostRecorder host (parameter);
    // The synchronous notification lets the parameter change before the next line. Id 2 is index 1
    // of the choices 0 to 3, and 1/3 is recorded as value 0.33.
    box.setSelectedId (2, juce::sendNotificationSync); // "12"
    EXPECT_EQ (parameter.getIndex(), 1);
    EXPECT_EQ (host.events.joinIntoString (", "), "begin, value 0.33, end");

    // Automation moves the box within a tick and sets nothing back.
    host.events.clear();
    // Index 0 converts to normalised 0. The events are cleared again afterwards, so only what the
    // box does during the tick is checked.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (0.0f));
    host.events.clear();
    tick();
    // Id 1 is index 0, so the box followed the automated value.
    EXPECT_EQ (box.getSelectedId(), 1);
    // An empty record means the box's own update did not write a value back to the host.
    EXPECT_TRUE (host.events.isEmpty());

    // The next block announces the new range to the instrument downstream.
    open.processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    open.processor.processBlock (audio, midi);
    bool announced = false;

    for (const auto metadata : midi)
    {
        const auto m = metadata.getMessage();
        // Controller 6 is MIDI data entry. A value of 2 is the first choice's range, which the
        // automation set above.
        announced = announced || (m.isController() && m.getControllerNumber() == 6 && m.getControllerValue() == 2);
    }

    EXPECT_TRUE (announced);
}

TEST (MidiEffectPanel, SettingsPopUpShowsFiveRowsAndClosesOnAClickInTheBendRangeBox)
{
    OpenEditor open;
    auto& panel = *open.panel();

    open.click (open.child ("settingsButton"));
    auto* settings = panel.getSettings();
    ASSERT_NE (settings, nullptr);
    // The pop-up's own bounds are its 170 x 224 design size at the origin; on the panel it
    // occupies 764, 135 of the design space.
    EXPECT_EQ (settings->getBounds(), juce::Rectangle<int> (0, 0, 170, 224));
    EXPECT_EQ (EditorTest::findByName (*settings, "TargetRange"), nullptr);

    struct Row
    {
        juce::Component* row;
        int y;
    };

    // The rows start at y 6 and step by 41, with each row 40 high, so the last ends at 210 within
    // 224. Their width of 158 leaves 6 on each side of 170.
    const Row rows[] = {
        { &settings->getChordNamesRow(), 6 },
        { &settings->getShowTransposeRow(), 47 },
        { &settings->getHelpTrayRow(), 88 },
        { EditorTest::findByName (*settings, "GlobalTransposeComp"), 129 },
        { &settings->getDistributeRow(), 170 },
    };

    for (const auto& row : rows)
    {
        ASSERT_NE (row.row, nullptr) << row.y;
        EXPECT_EQ (row.row->getParentComponent(), settings) << row.y;
        EXPECT_TRUE (row.row->isVisible()) << row.y;
        EXPECT_EQ (row.row->getBoundsInParent(), juce::Rectangle<int> (6, row.y, 158, 40)) << row.y;
    }

    // Picture and five rows, all shown.
    EXPECT_EQ (settings->getNumChildComponents(), 6);
    // Child 0 is the picture, so it lies behind the five rows.
    EXPECT_EQ (settings->getChildComponent (0)->getName(), "SettingsDropUpMenu.png");

    // Text scales with the pop-up's own design height: 15 pixels at 224.
    EXPECT_FLOAT_EQ (dynamic_cast<PluginLnF&> (settings->getLookAndFeel()).getUIScale(), 15.0f);

    // A press on the panel's box (its combo box, as a user clicks it) closes the pop-up.
    auto* range = dynamic_cast<TargetRange*> (&open.panel()->getChild (VC::PluginGUI::Child::bendRangeBox));
    ASSERT_NE (range, nullptr);
    // The press alone must close the pop-up. The mouse-up, menu dismissal and message dispatch
    // afterwards close any menu the combo box opened, so nothing outlives the test.
    open.mouseDown (range->getBox());
    EXPECT_EQ (panel.getSettings(), nullptr);
    EXPECT_FALSE (open.child ("settingsPopup").isVisible());
    open.mouseUp (range->getBox());
    juce::PopupMenu::dismissAllActiveMenus();
    dispatchPendingMessages();
}

TEST (MidiEffectPanel, ChordPresetStripSplitsItsWiderRoom)
{
    ProcessorState state;
    VC::ChordPresetSelectionComp strip (state);
    strip.setSize (179, 30);

    // 18 units for each arrow, 143 for the menu between them.
    EXPECT_EQ (strip.getComboBox().getBoundsInParent(), juce::Rectangle<int> (18, 0, 143, 30));
    juce::Array<juce::Rectangle<int>> arrows;

    // Anything narrower than 30 other than the menu counts as an arrow.
    for (auto* c : strip.getChildren())
        if (c != &strip.getComboBox() && c->getWidth() < 30)
            arrows.add (c->getBoundsInParent());

    ASSERT_EQ (arrows.size(), 2);
    EXPECT_TRUE (arrows.contains ({ 0, 0, 18, 30 }));
    EXPECT_TRUE (arrows.contains ({ 161, 0, 18, 30 }));
}

TEST (MidiEffectPanel, EditorNeverTouchesWindowsBeyondItsOwn)
{
    // A window of the same process standing for anything else the host shows.
    juce::Component other;
    other.setBounds (600, 100, 200, 100);
    // A plain desktop window with no style flags, standing in for a host window.
    other.addToDesktop (0);
    other.setVisible (true);
    dispatchPendingMessages();

    {
        OpenEditor first, second;
        // Hiding and showing, a focus grab and a click are each things that could reach outside
        // the editor's own windows.
        first.editor->setVisible (false);
        first.editor->setVisible (true);
        second.editor->grabKeyboardFocus();
        first.click (first.panel()->getChild (VC::PluginGUI::Child::background));
        dispatchPendingMessages();

        EXPECT_TRUE (other.isOnDesktop());
        EXPECT_TRUE (other.isVisible());
        // Three: the other window plus the two editors.
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 3);
    }

    other.removeFromDesktop();
}

TEST (MidiEffectPanel, EditionPicturesHaveTheProductsSizes)
{
    struct Picture
    {
        const char* name;
        int width, height;
    };

    // The panel pictures are 1, 2, 3 and 4 times the 942 x 390 design size; the pop-up's 510 x 672
    // is 3 times its 170 x 224.
    const Picture pictures[] = {
        { "MainFrameStaticW942.png", 942, 390 },
        { "MainFrameStaticW1884.png", 1884, 780 },
        { "MainFrameStaticW2826.png", 2826, 1170 },
        { "MainFrameStaticW3768.png", 3768, 1560 },
        { "MainFrameStaticVeltroW942.png", 942, 390 },
        { "MainFrameStaticVeltroW1884.png", 1884, 780 },
        { "MainFrameStaticVeltroW2826.png", 2826, 1170 },
        { "MainFrameStaticVeltroW3768.png", 3768, 1560 },
        { "SettingsDropUpMenu.png", 510, 672 },
    };

    for (const auto& p : pictures)
    {
        const auto entry = Zel::Resources::get (p.name, "BinaryData");
        // A missing resource is caught before decoding is attempted.
        ASSERT_GT (entry.size, 0) << p.name;
        const auto image = juce::ImageFileFormat::loadFrom (entry.data, (size_t) entry.size);
        EXPECT_EQ (image.getWidth(), p.width) << p.name;
        EXPECT_EQ (image.getHeight(), p.height) << p.name;
    }

    // A picture of the panel with its pop-up open, for a look by eye.
    OpenEditor open ([] (VeltroChordsProcessor& p) { p.state.params.mode->setMode (2); });
    open.click (open.child ("settingsButton"));
    const auto image = open.editor->createComponentSnapshot (open.editor->getLocalBounds(), true, 1.0f);
    // Only the file's existence is checked; the picture is for inspection by eye, not compared.
    EXPECT_TRUE (EditorTest::writeSnapshot (image, "mfx-editor-Veltro-Settings").existsAsFile());
}

TEST (MidiEffectPanel, AStateLoadedWhileTheEditorIsOpenBringsItsHelpTrayAndSize)
{
    // The editor as the plug-in's wrapper opens it: through the processor.
    VeltroChordsProcessor::setEditorFactory ([] (VeltroChordsProcessor& p) -> juce::AudioProcessorEditor* {
        return new VC::VeltroChordsEditor (p);
    });

    VeltroChordsProcessor processor;
    auto* editor = dynamic_cast<VC::VeltroChordsEditor*> (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (0);
    editor->setVisible (true);
    dispatchPendingMessages();
    // The tray's 40 pixels account for the difference between 430 and the 390 design height.
    ASSERT_EQ (editor->getHeight(), 430);
    ASSERT_TRUE (editor->getHelpTray().isVisible());

    // A project saved with the tray off at 0.8 of the design size, restored
    // from the host's own thread while the editor shows.
    VeltroChordsProcessor source;
    source.state.helpTrayVisiblity = false;
    source.state.pluginGUIWidthMultiplier = 0.8;
    juce::MemoryBlock block;
    saveStateToBinary (source.state, block, VeltroChordsProcessor::stateRootType);

    // The load runs on another thread. runUntil pumps the message thread until the editor hides
    // its tray, so the editor's update arrives through the message thread.
    MessagePump::runElsewhere ([&] { processor.setStateInformation (block.getData(), (int) block.getSize()); });
    EXPECT_TRUE (MessagePump::runUntil ([&] { return ! editor->getHelpTray().isVisible(); }));
    dispatchPendingMessages();

    // 942 x 0.8 = 753.6, which rounds to 754; 390 x 0.8 = 312, with no tray height added because
    // the tray is off.
    EXPECT_EQ (editor->getWidth(), 754);
    EXPECT_EQ (editor->getHeight(), 312);
    // With the tray hidden, the main view takes the whole editor.
    EXPECT_EQ (editor->getMainGUI()->getBounds(), editor->getLocalBounds());

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (EditorTest::writeSnapshot (image, "mfx-editor-after-load-tray-off").existsAsFile());

    processor.editorBeingDeleted (editor);
    delete editor;
    VeltroChordsProcessor::setEditorFactory (nullptr);
}
