#pragma once

#include "StringEditor.h"

namespace Zel::GUI
{

/** A read-only, multi-line, word-wrapped StringEditor for log text, in
    translucent white, whose context menu offers only "Clear" (empties the
    editor and its string) and "Copy" (the selection, or all text when nothing
    is selected). Message thread only.
*/
class LoggerTextEditor : public StringEditor
{
public:
    explicit LoggerTextEditor (juce::String* source);

    static constexpr int clearItemId = 4098;
    static constexpr int copyItemId = 4100;

    void addPopupMenuItems (juce::PopupMenu& menu, const juce::MouseEvent* mouseEvent) override;
    void performPopupMenuAction (int menuItemId) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoggerTextEditor)
};

} // namespace Zel::GUI
