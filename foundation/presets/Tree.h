#pragma once

#include "Description.h"
#include "Menu.h"
#include "PresetState.h"
#include "TreeSource.h"
#include <functional>
#include <memory>

namespace Zel::Presets
{

/** Reads one file's description for a preset list; null when the file does not belong in it. */
using DescriptionFactory = std::function<std::unique_ptr<Description> (juce::File)>;

/** The presets of one folder and its sub-folders: descriptions with menu keys,
    the menu with one sub-menu per folder, and the name repair that gives every
    user preset in a folder a distinct name matching its file name.

    Built on a preset list's thread; the preset state is read under its lock.
    The pointers are not owned and must outlive the scan; parentMenu is only
    used while scanning.
*/
struct Tree
{
    Tree() = default;

    /** Lists the folder and scans it at once. */
    Tree (PresetState* presetState, const juce::File& folder, int* keyCounterToUse, int* selectedKeyToSet,
          Menu* parentMenuToFill, DescriptionFactory descriptionFactory, std::function<bool()> shouldStop);

    /** Rebuilds descriptions, children and menu from the listing; shouldStop
        is asked before every entry. The menu is always added to the parent,
        also when the scan was cut short.
    */
    void scan (const std::function<bool()>& shouldStop);

    /** "Default", or the name of a description already in this folder (case-sensitive). */
    bool isNameTaken (const juce::String& name) const;

    /** Repairs the description's name (moving the file where needed) and keeps a copy. */
    void addDescription (Description& d);

    /** Each existing sub-folder's descriptions (oldest first), then this folder's. */
    std::vector<Description> getAllDescriptions() const;

    /** Oldest file first; an unreadable time counts as 0. */
    static bool isOlderFile (const Description& a, const Description& b);

    /** Sorts oldest first, reading each file's time once. */
    static void sortByAge (std::vector<Description>& list);

    Menu menu;
    PresetState* state = nullptr;
    TreeSource source;
    int* keyCounter = nullptr;
    int* selectedKey = nullptr;
    Menu* parentMenu = nullptr;
    DescriptionFactory factory;
    std::vector<Description> descriptions;
    std::vector<Tree> children;

private:
    Tree (PresetState* presetState, TreeSource listing, int* keyCounterToUse, int* selectedKeyToSet,
          Menu* parentMenuToFill, DescriptionFactory descriptionFactory, const std::function<bool()>& shouldStop);

    bool mayRepair (const Description& d) const;

    juce::File userFolder;
};

} // namespace Zel::Presets
