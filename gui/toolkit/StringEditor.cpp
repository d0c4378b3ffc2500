#include "StringEditor.h"

namespace Zel::GUI
{

StringEditor::StringEditor()
    : juce::TextEditor (juce::String())
{
    onTextChange = [this] { writeBack(); };
    setJustification (juce::Justification::centred);
}

StringEditor::StringEditor (juce::String* sourceString)
    : StringEditor (sourceString, false)
{
}

StringEditor::StringEditor (juce::String* sourceString, bool multiLine)
    : StringEditor()
{
    setMultiLine (multiLine, multiLine);
    source = sourceString;

    if (source != nullptr)
        makeStringWatcher (watcher, source, [this] { refresh(); });
}

StringEditor::~StringEditor()
{
    // The watcher's timer subscription ends before the editor goes.
    watcher.reset();
}

void StringEditor::refresh()
{
    if (source == nullptr)
        return;

    textFromSource = *source;
    setText (textFromSource, false);
}

void StringEditor::clearTextAndSource()
{
    if (source != nullptr)
        *source = {};

    textFromSource = {};
    setText ({}, false);
}

void StringEditor::writeBack()
{
    // Delivered asynchronously: by now the source may have moved on and been
    // shown again, in which case there is no edit of the user's to write.
    if (source == nullptr)
        return;

    auto text = getText();

    if (text == textFromSource)
        return;

    *source = text;
    textFromSource = text;
}

} // namespace Zel::GUI
