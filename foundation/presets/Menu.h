#pragma once

#include <juce_core/juce_core.h>
#include <vector>

namespace Zel::Presets
{

/** A preset menu as plain data: items with IDs and texts, and named
    sub-menus. Built on preset-list threads without GUI classes; the editor
    turns it into a popup menu.
*/
struct Menu
{
    struct Item
    {
        int itemID = 0; // 0 for a sub-menu
        juce::String text;
        bool isEnabled = true;
        bool isTicked = false;
        std::vector<Item> subMenu; // the entries of a sub-menu
        bool isSubMenu = false;
    };

    void addItem (int itemID, const juce::String& text, bool isEnabled = true, bool isTicked = false);
    void addSubMenu (const juce::String& name, const Menu& subMenu);

    /** Appends the entries of another menu at this level. */
    void addItemsOf (const Menu& other);

    void clear() { items.clear(); }
    int getNumItems() const { return (int) items.size(); }

    /** Counts the items with an ID, at every depth. */
    int countItemsWithID() const;

    /** The item with this ID at any depth, or null. */
    const Item* findItem (int itemID) const;

    std::vector<Item> items;
};

} // namespace Zel::Presets
