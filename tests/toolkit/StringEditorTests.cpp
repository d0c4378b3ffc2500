/*
 * Tests StringEditor, an editor bound to a juce::String it both shows and writes, and
 * LoggerTextEditor, a read-only multi-line view of a log string. Changes to the source appear in
 * the editor at the next shared-timer tick. User edits reach the source only when the message loop
 * runs. The tests pin down the order: an owner write made before the deferred notification arrives
 * wins over both a pending edit and the echo of a refresh. The log editor's menu has exactly Clear
 * and Copy, and Clear empties the source string too.
 */
#include "gui/toolkit/LoggerTextEditor.h"
#include "ToolkitTestHelpers.h"

#include <gtest/gtest.h>

using namespace Zel::GUI;
using ToolkitTest::dispatchPendingMessages;
using ToolkitTest::tick;

TEST (StringEditor, ShowsItsStringAtOnceAndFollowsIt)
{
    juce::String text ("Pad");
    // The editor holds a pointer to text, which is declared first so that it outlives the editor.
    StringEditor editor (&text);

    // The editor shows the text at construction, without waiting for a tick.
    EXPECT_EQ (editor.getText(), "Pad");
    EXPECT_FALSE (editor.isMultiLine());

    text = "Lead";
    tick();
    EXPECT_EQ (editor.getText(), "Lead");
    // The refresh's own change notification must not write anything different back.
    dispatchPendingMessages();
    EXPECT_EQ (text, "Lead");
}

TEST (StringEditor, RefreshIsNotEchoedOverLaterWrites)
{
    juce::String text ("line 1");
    StringEditor editor (&text);

    text = "line 2";
    tick();          // shown in the editor
    text = "line 3"; // the owner writes again before the loop runs
    dispatchPendingMessages();

    EXPECT_EQ (text, "line 3");
    tick();
    EXPECT_EQ (editor.getText(), "line 3");
}

TEST (StringEditor, UserEditsAreWrittenBack)
{
    juce::String text ("old");
    StringEditor editor (&text);

    editor.selectAll();
    // Simulated typing; the write-back to text waits for the message loop.
    editor.insertTextAtCaret ("new");
    dispatchPendingMessages();
    EXPECT_EQ (text, "new");

    tick();
    EXPECT_EQ (editor.getText(), "new");
}

TEST (StringEditor, OwnerWriteBeforeTheEditNotificationWins)
{
    juce::String text ("old");
    StringEditor editor (&text);

    editor.selectAll();
    editor.insertTextAtCaret ("typed");
    text = "drained"; // written before the edit notification arrives
    tick();
    // The pending edit notification finds the source changed since it was typed and leaves
    // "drained" in place.
    dispatchPendingMessages();

    EXPECT_EQ (text, "drained");
    EXPECT_EQ (editor.getText(), "drained");
}

TEST (StringEditor, UnboundEditorIsCentredAndWritesNothing)
{
    StringEditor editor;
    EXPECT_EQ (editor.getJustificationType().getFlags(), juce::Justification::centred);
    // With no bound string, the change notification has nowhere to write, and only the editor's
    // own text changes.
    editor.setText ("abc", true);
    dispatchPendingMessages();
    EXPECT_EQ (editor.getText(), "abc");
}

TEST (LoggerTextEditor, IsAReadOnlyMultiLineLog)
{
    juce::String log ("note on\nnote off");
    LoggerTextEditor editor (&log);

    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_TRUE (editor.areScrollbarsShown());
    EXPECT_EQ (editor.getJustificationType().getFlags(), juce::Justification::topLeft);
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colour (0xb2ffffff));
    EXPECT_EQ (editor.getText(), "note on\nnote off");
}

TEST (LoggerTextEditor, GrowingSourceIsShownWithinOneTick)
{
    juce::String log ("a");
    LoggerTextEditor editor (&log);

    log = "b\n" + log;
    tick();
    EXPECT_EQ (editor.getText(), "b\na");
}

TEST (LoggerTextEditor, CannotBeTypedInto)
{
    juce::String log ("x");
    LoggerTextEditor editor (&log);

    // On a read-only editor the key press changes neither the text nor the log.
    editor.keyPressed (juce::KeyPress ('a', juce::ModifierKeys(), 'a'));
    dispatchPendingMessages();
    EXPECT_EQ (editor.getText(), "x");
    EXPECT_EQ (log, "x");
}

TEST (LoggerTextEditor, MenuOffersOnlyClearAndCopy)
{
    juce::String log;
    LoggerTextEditor editor (&log);
    juce::PopupMenu menu;
    editor.addPopupMenuItems (menu, nullptr);

    std::vector<std::pair<int, juce::String>> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
        items.emplace_back (item.itemID, item.text);
    }

    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0], std::make_pair (4098, juce::String ("Clear")));
    EXPECT_EQ (items[1], std::make_pair (4100, juce::String ("Copy")));
}

TEST (LoggerTextEditor, ClearEmptiesEditorAndSourceForGood)
{
    juce::String log ("line 1\nline 2");
    LoggerTextEditor editor (&log);

    editor.performPopupMenuAction (LoggerTextEditor::clearItemId);
    EXPECT_TRUE (editor.getText().isEmpty());
    EXPECT_TRUE (log.isEmpty());

    // New lines drained after the Clear survive the loop and show at the next tick.
    log = "line 3";
    dispatchPendingMessages();
    EXPECT_EQ (log, "line 3");
    tick();
    EXPECT_EQ (editor.getText(), "line 3");
}

TEST (LoggerTextEditor, CopyWithoutSelectionCopiesAllText)
{
    juce::String log ("C4 on\nE4 on");
    LoggerTextEditor editor (&log);

    juce::SystemClipboard::copyTextToClipboard ("before");
    editor.performPopupMenuAction (LoggerTextEditor::copyItemId);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "C4 on\nE4 on");

    // Selecting 0..5 covers exactly "C4 on", so Copy takes the selection instead of the whole
    // text.
    editor.setHighlightedRegion ({ 0, 5 });
    editor.performPopupMenuAction (LoggerTextEditor::copyItemId);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "C4 on");

    editor.performPopupMenuAction (1); // unknown ids do nothing
    EXPECT_EQ (log, "C4 on\nE4 on");
}
