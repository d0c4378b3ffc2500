#pragma once

#include "ValueWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zel::GUI
{

/** A text editor that shows a juce::String living elsewhere and writes the
    user's edits back to it. A string watcher keeps the editor in step when the
    owner changes the string: the refresh sets the text without a change
    notification, so only real edits by the user reach the string (JUCE reports
    changes later, and an echo could otherwise overwrite what the owner wrote
    in between). Draws no background. Message thread only; the string must
    outlive the editor.
*/
class StringEditor : public juce::TextEditor
{
public:
    /** Not bound to a string; centred text. */
    StringEditor();

    /** Single-line and bound to source (not owned), whose text it shows at once. */
    explicit StringEditor (juce::String* source);

    ~StringEditor() override;

    void paint (juce::Graphics&) override {}

protected:
    /** Bound to source with the line mode chosen before its text is first shown
        (multi-line text must not pass through a single-line editor).
    */
    StringEditor (juce::String* source, bool multiLine);

    /** Shows the source's text, without reporting it as an edit. */
    void refresh();

    /** Empties the editor and the source string. */
    void clearTextAndSource();

    juce::String* source = nullptr;
    std::unique_ptr<ValueWatcher<juce::String>> watcher;

private:
    void writeBack();

    juce::String textFromSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StringEditor)
};

} // namespace Zel::GUI
