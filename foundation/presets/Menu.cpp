/*
 * Builds preset menus as nested vectors of items. Sub-menus are copied in by value, and counting
 * and lookup recurse depth-first through them.
 */
#include "Menu.h"

namespace Zel::Presets
{

namespace
{
    int countIn (const std::vector<Menu::Item>& items)
    {
        int n = 0;

        for (auto& item : items)
            n += item.isSubMenu ? countIn (item.subMenu) : (item.itemID != 0 ? 1 : 0);

        return n;
    }

    const Menu::Item* findIn (const std::vector<Menu::Item>& items, int itemID)
    {
        // The search is depth-first in insertion order. With duplicate IDs, the first one met is
        // returned, even when it lies inside an earlier sub-menu.
        for (auto& item : items)
        {
            if (item.isSubMenu)
            {
                if (auto* found = findIn (item.subMenu, itemID))
                    return found;
            }
            else if (item.itemID == itemID)
            {
                return &item;
            }
        }

        return nullptr;
    }
}

void Menu::addItem (int itemID, const juce::String& text, bool isEnabled, bool isTicked)
{
    Item item;
    item.itemID = itemID;
    item.text = text;
    item.isEnabled = isEnabled;
    item.isTicked = isTicked;
    items.push_back (std::move (item));
}

void Menu::addSubMenu (const juce::String& name, const Menu& subMenu)
{
    Item item;
    item.text = name;
    item.isSubMenu = true;
    // The sub-menu's items are copied, so later changes to subMenu do not reach this menu.
    item.subMenu = subMenu.items;
    items.push_back (std::move (item));
}

void Menu::addItemsOf (const Menu& other)
{
    items.insert (items.end(), other.items.begin(), other.items.end());
}

int Menu::countItemsWithID() const
{
    return countIn (items);
}

const Menu::Item* Menu::findItem (int itemID) const
{
    return findIn (items, itemID);
}

} // namespace Zel::Presets
