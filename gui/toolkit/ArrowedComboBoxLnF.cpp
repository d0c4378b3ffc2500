/*
 * Sizes the combo box's pop-up from its parent strip; a box with no parent gets PluginLnF's
 * options.
 */
#include "ArrowedComboBoxLnF.h"

juce::PopupMenu::Options ArrowedComboBoxLnF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    auto* strip = box.getParentComponent();

    if (strip == nullptr)
        return PluginLnF::getOptionsForComboBoxPopupMenu (box, label);

    const auto selected = box.getSelectedId();

    // The current item starts selected and in view; each item is 80% of the strip's height, so a
    // 40-pixel strip gives 32-pixel items.
    return juce::PopupMenu::Options().withTargetComponent (strip).withItemThatMustBeVisible (selected).withInitiallySelectedItem (selected).withMinimumWidth (strip->getWidth()).withMaximumNumColumns (5).withStandardItemHeight ((int) (strip->getHeight() * 0.8));
}
