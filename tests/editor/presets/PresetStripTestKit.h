#pragma once

#include "common/MessagePump.h"
#include "common/ChordNotes.h"
#include "engine/presets/ChordPreset.h"
#include "engine/state/ProcessorState.h"
#include "foundation/PresetTestKit.h"
#include "foundation/presets/PresetFiles.h"
#include "gui/editor/presets/PresetSelectionBase.h"

#include <gtest/gtest.h>

/** Stand-ins for the world outside a preset strip, and the small steps the
    strip tests repeat.
*/
namespace PresetStripTest
{

/** Records what a strip asks of its services; dialogs wait until answered. */
struct FakeServices
{
    void installInto (VC::PresetMenuServices& services)
    {
        services.chooseFile = [this] (const VC::PresetMenuServices::FileRequest& request, std::function<void (const juce::File&)> done) {
            requests.push_back (request);
            pendingAnswer = std::move (done);
        };
        services.showWarning = [this] (const juce::String& title, const juce::String& message) {
            warnings.push_back ({ title, message });
        };
        services.askOkCancel = [this] (const juce::String& title, const juce::String& message, const juce::String& ok,
                                       const juce::String& cancel, std::function<void (bool)> answer,
                                       std::function<bool()> stillWanted) {
            questions.push_back ({ title, message, ok, cancel });
            pendingQuestion = std::move (answer);
            pendingQuestionWanted = std::move (stillWanted);
        };
        services.copyToClipboard = [this] (const juce::String& text) { clipboard = text; };
        services.readClipboard = [this] { return clipboard; };
        services.openFolder = [this] (const juce::File& folder) {
            openedFolders.add (folder);
            return true;
        };
        services.startProgram = [this] (const juce::File& program, const juce::StringArray& arguments) {
            startedPrograms.push_back ({ program, arguments });
            return true;
        };
    }

    /** Answers the open dialog with a file (an empty File leaves it cancelled). */
    void answerDialog (const juce::File& file)
    {
        ASSERT_NE (pendingAnswer, nullptr) << "no dialog is open";
        auto answer = std::move (pendingAnswer);
        pendingAnswer = nullptr;
        answer (file);
    }

    void answerQuestion (bool ok)
    {
        ASSERT_NE (pendingQuestion, nullptr) << "no question is open";
        auto answer = std::move (pendingQuestion);
        pendingQuestion = nullptr;
        answer (ok);
    }

    struct Alert
    {
        juce::String title, message;
    };

    struct Question
    {
        juce::String title, message, ok, cancel;
    };

    struct Start
    {
        juce::File program;
        juce::StringArray arguments;
    };

    std::vector<VC::PresetMenuServices::FileRequest> requests;
    std::function<void (const juce::File&)> pendingAnswer;
    std::vector<Alert> warnings;
    std::vector<Question> questions;
    std::function<void (bool)> pendingQuestion;
    std::function<bool()> pendingQuestionWanted; ///< the question's still-wanted test, when it gave one
    juce::String clipboard;
    juce::Array<juce::File> openedFolders;
    std::vector<Start> startedPrograms;
};

/** Runs messages until the strip has swapped in a refreshed list. */
inline bool waitUntilIdle (VC::PresetSelectionBase& strip)
{
    return MessagePump::runUntil ([&strip] { return strip.getRefreshState() == VC::PresetSelectionBase::idle; });
}

/** The texts and enabled flags of a menu's items at its top level (separators left out). */
inline juce::StringArray itemTexts (const juce::PopupMenu& menu, bool enabledOnly = false)
{
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();

        if (! item.isSeparator && (! enabledOnly || item.isEnabled))
            texts.add (item.text);
    }

    return texts;
}

/** Runs a command item of the combo's list the way JUCE does when the user
    picks it: the combo selects id -1 and reports the change after the action.
*/
inline void chooseComboCommand (VC::PresetSelectionBase& strip, const juce::String& text)
{
    auto& combo = strip.getComboBox();
    std::function<void()> action;

    for (juce::PopupMenu::MenuItemIterator it (*combo.getRootMenu()); it.next();)
        if (it.getItem().text == text && it.getItem().itemID == -1)
            action = it.getItem().action;

    ASSERT_NE (action, nullptr) << text;
    combo.setSelectedId (-1, juce::sendNotification);
    action();
    MessagePump::runPending();
}

/** Runs a command of the right-click menu. */
inline void chooseMenuCommand (VC::PresetSelectionBase& strip, const juce::String& text)
{
    std::function<void()> action;

    for (juce::PopupMenu::MenuItemIterator it (strip.getCommandMenu()); it.next();)
        if (it.getItem().text == text)
            action = it.getItem().action;

    ASSERT_NE (action, nullptr) << text;
    action();
    MessagePump::runPending();
}

/** A chord preset file with these notes in the first slot, named after the
    file, written in one go (a refresh running meanwhile never sees it half done).
*/
inline juce::File writeChordPreset (const juce::File& file, std::vector<int> notes, bool factory = false)
{
    ChordTable source;
    VC::ChordPreset writer (source);
    source.slotAt (0).setNotes (notes);

    auto info = writer.state.getInfo();
    info.name = file.getFileNameWithoutExtension();
    info.factory = factory;
    writer.state.setInfo (info);

    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (Zel::Presets::writeFile (writer, file, "Tree"));
    return file;
}

inline std::vector<int> notesOf (const ChordSlot& slot)
{
    return noteNumbersOf (slot.notes);
}

} // namespace PresetStripTest
