#pragma once

#include "PluginLnF.h"

/** The chord-preset menu's combo box: its pop-up menu hangs from the box's
    parent, the whole selector strip, in up to five columns.
*/
class ArrowedComboBoxLnF : public PluginLnF
{
public:
    ArrowedComboBoxLnF() = default;
    ~ArrowedComboBoxLnF() override = default;

    /** Options measured on the box's parent; a box without a parent keeps PluginLnF's. */
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrowedComboBoxLnF)
};
