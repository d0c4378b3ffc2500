/*
 * Builds the preset combo boxes and copies a preset menu tree into a JUCE popup menu by recursion,
 * turning each sub-menu into a nested popup and each other item into a plain entry.
 */
#include "PresetMenu.h"

namespace VC
{

PresetMenu::PresetMenu (const juce::String& componentName)
    : juce::ComboBox (componentName)
{
    setTextWhenNothingSelected ("Refreshing...");
    setWantsKeyboardFocus (false);
}

namespace
{
    void appendItems (juce::PopupMenu& target, const std::vector<Zel::Presets::Menu::Item>& items)
    {
        for (auto& item : items)
        {
            // Sub-menus are kept whatever their id; other items with id 0 are left out.
            if (item.isSubMenu)
            {
                juce::PopupMenu subMenu;
                appendItems (subMenu, item.subMenu);
                target.addSubMenu (item.text, std::move (subMenu), item.isEnabled);
            }
            else if (item.itemID != 0)
            {
                target.addItem (item.itemID, item.text, item.isEnabled, item.isTicked);
            }
        }
    }
}

void PresetMenu::appendMenu (juce::PopupMenu& target, const Zel::Presets::Menu& source)
{
    appendItems (target, source.items);
}

} // namespace VC

SynthMenu::SynthMenu()
    : VC::PresetMenu ("SynthMenu")
{
}
