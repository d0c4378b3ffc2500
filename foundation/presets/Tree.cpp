/*
 * Builds a preset menu and description list from a folder listing, recursing into sub-folders that
 * share one key counter and nest their menus. The supplied factory turns each matching file into a
 * Description. Each Description is numbered and checked for a name clash and, inside the user
 * folder, may be renamed on disk. It is then added to the menu, marked with an asterisk when it is
 * the dirty current preset. After a scan, the descriptions are kept oldest first while the menu
 * keeps the listing's case-insensitive path order.
 */
#include "Tree.h"
#include "PresetFiles.h"
#include "../platform/Platform.h"

#include <algorithm>

namespace Zel::Presets
{

namespace
{
    // Candidates beyond this are not tried; a folder never holds that many copies of one name.
    constexpr int maxRepairCandidates = 10000;

    // "Pad (2)" -> "Pad ": a name that already carries a copy number restarts the count.
    juce::String stemOf (const juce::String& name)
    {
        const auto open = name.lastIndexOfChar ('(');
        const auto close = name.lastIndexOfChar (')');

        // Exactly one character may sit between the parentheses, since close must be open + 2:
        // "Pad (2)" gives "Pad ", while "Pad (12)" stays whole.
        if (name.isNotEmpty() && name.endsWithChar (')') && open >= 0 && name.containsAnyOf ("0123456789") && close == open + 2)
            return name.dropLastCharacters (3);

        return name;
    }
}

// Lists every entry of the folder with the wildcard * and hands over to the listing constructor,
// which scans.
Tree::Tree (PresetState* presetState, const juce::File& folder, int* keyCounterToUse, int* selectedKeyToSet,
            Menu* parentMenuToFill, DescriptionFactory descriptionFactory, std::function<bool()> shouldStop)
    : Tree (presetState, TreeSource (folder, "*"), keyCounterToUse, selectedKeyToSet, parentMenuToFill,
            std::move (descriptionFactory), shouldStop)
{
}

Tree::Tree (PresetState* presetState, TreeSource listing, int* keyCounterToUse, int* selectedKeyToSet,
            Menu* parentMenuToFill, DescriptionFactory descriptionFactory, const std::function<bool()>& shouldStop)
    : state (presetState)
    , source (std::move (listing))
    , keyCounter (keyCounterToUse)
    , selectedKey (selectedKeyToSet)
    , parentMenu (parentMenuToFill)
    , factory (std::move (descriptionFactory))
{
    scan (shouldStop);
}

void Tree::scan (const std::function<bool()>& shouldStop)
{
    // Everything is rebuilt, so a second scan does not append to the first; the shared key counter
    // is not reset, so keys keep growing.
    descriptions.clear();
    children.clear();
    menu.clear();

    juce::String currentFile, extension;

    // State values are read once up front, each getter locking only briefly instead of across file
    // reading; getFolder may add an empty User entry, and a relative user path leaves userFolder
    // empty, which turns repair off.
    if (state != nullptr)
    {
        currentFile = state->getCurrentFile();
        extension = state->getExtension();
        const auto user = state->getFolder ("User");
        userFolder = juce::File::isAbsolutePath (user) ? juce::File (user) : juce::File();
    }

    for (auto& entry : source.children)
    {
        // A stop leaves this menu partly filled, yet it is still attached to the parent below.
        if (shouldStop != nullptr && shouldStop())
            break;

        if (entry.folder.isDirectory())
        {
            // The child scans in its own constructor and adds its menu as a sub-menu of this one
            // through &menu; it shares keyCounter, so keys are unique across the whole tree.
            children.push_back (Tree (state, entry, keyCounter, selectedKey, &menu, factory, shouldStop));
            continue;
        }

        // Skipped when the kind has no extension, the file's extension differs, or no factory was
        // given.
        if (extension.isEmpty() || ! entry.folder.hasFileExtension (extension) || factory == nullptr)
            continue;

        auto d = factory (entry.folder);

        if (d == nullptr)
            continue;

        // Pre-increment: with the counter at 0, the first preset gets key 1.
        if (keyCounter != nullptr)
            d->key = ++(*keyCounter);

        d->file = entry.folder;
        // addDescription may rename d and move its file, so the name and path used below are the
        // repaired ones.
        addDescription (*d);

        auto text = d->info.name;

        // Full paths are compared ignoring case; if several files match, the last one listed sets
        // selectedKey.
        if (currentFile.isNotEmpty() && d->file.getFullPathName().equalsIgnoreCase (currentFile))
        {
            if (state != nullptr && state->isDirty())
                text << "*";

            if (selectedKey != nullptr)
                *selectedKey = d->key;
        }

        menu.addItem (d->key, text);
    }

    // The sub-menu is titled with this folder's own name.
    if (parentMenu != nullptr)
        parentMenu->addSubMenu (source.folder.getFileName(), menu);

    // Sorting happens after the menu is built, so only the description order changes.
    sortByAge (descriptions);
}

bool Tree::isNameTaken (const juce::String& name) const
{
    // Default is reserved, so a repairable preset named Default is always renamed.
    if (name == "Default")
        return true;

    for (auto& d : descriptions)
        if (d.info.name == name)
            return true;

    return false;
}

bool Tree::mayRepair (const Description& d) const
{
    // Only user presets are ever renamed or rewritten; factory files stay as installed.
    return ! d.info.factory && userFolder.getFullPathName().isNotEmpty() && d.file.isAChildOf (userFolder);
}

void Tree::addDescription (Description& d)
{
    const auto baseName = d.file.getFileNameWithoutExtension();
    const auto name = d.info.name;

    // Kept as is when the name is free and already equals the file's base name, or when the file
    // may not be touched.
    if ((! isNameTaken (name) && name == baseName) || ! mayRepair (d))
    {
        descriptions.push_back (d);
        return;
    }

    auto stem = makeSafeFileName (stemOf (name));

    // A name that gives no usable file name falls back to Default, which is itself taken, so the
    // first candidate to pass is Default(1).
    if (stem.isEmpty())
        stem = "Default";

    const auto folder = d.file.getParentDirectory();
    const auto extension = d.file.getFileExtension(); // with the dot, as on disk
    juce::String accepted;
    juce::File target;

    // No space is added: with stem Pad beside an existing Pad.ext, Pad is taken and Pad(1) is
    // tried next; the loop ends at the first candidate free both by name and on disk.
    for (int i = 0; i < maxRepairCandidates && accepted.isEmpty(); ++i)
    {
        const auto candidate = i == 0 ? stem : stem + "(" + juce::String (i) + ")";

        if (isNameTaken (candidate))
            continue;

        const auto candidateFile = getSafeChild (folder, candidate + extension);

        // A refused child path is skipped; an existing file counts only when it is this preset's
        // own file, so the preset can keep its path under a corrected name.
        if (candidateFile == juce::File() || (candidateFile.exists() && candidateFile != d.file))
            continue;

        accepted = candidate;
        target = candidateFile;
    }

    // Nothing changes when no candidate fits within the limit, or when the first free name already
    // matches both the name and the file.
    if (accepted.isEmpty() || (accepted == name && accepted == baseName))
    {
        descriptions.push_back (d);
        return;
    }

    d.info.name = accepted;

    // A file that cannot be moved keeps its path; its Info is then left alone too.
    const bool inPlace = target == d.file || moveFileWithoutReplacing (d.file, target);

    // When the move succeeded or was not needed, d follows the target path and
    // setInfoNameFromFileName is applied to that file.
    if (inPlace)
    {
        d.file = target;
        setInfoNameFromFileName (d.file);
    }

    // A copy is stored in every case, so each scanned file appears once in descriptions.
    descriptions.push_back (d);
}

std::vector<Description> Tree::getAllDescriptions() const
{
    std::vector<Description> result;

    for (auto& child : children)
    {
        // Checked again now, so a sub-folder deleted since the scan contributes nothing.
        if (! child.source.folder.isDirectory())
            continue;

        auto group = child.getAllDescriptions();
        // Each sub-folder's whole group, nested groups included, is re-sorted by age as one block;
        // groups keep listing order and this folder's own presets come last.
        sortByAge (group);
        result.insert (result.end(), group.begin(), group.end());
    }

    result.insert (result.end(), descriptions.begin(), descriptions.end());
    return result;
}

bool Tree::isOlderFile (const Description& a, const Description& b)
{
    // Reads both times on every call, unlike sortByAge.
    return Platform::getFileModificationTimeMs (a.file) < Platform::getFileModificationTimeMs (b.file);
}

void Tree::sortByAge (std::vector<Description>& list)
{
    // Times are read once: a file touched during the sort must not break the ordering.
    std::vector<std::pair<juce::int64, size_t>> order;
    order.reserve (list.size());

    // Pairs each time with its index; stable_sort keeps listing order for equal times, so times 5,
    // 3, 5 give indices 1, 0, 2.
    for (size_t i = 0; i < list.size(); ++i)
        order.emplace_back (Platform::getFileModificationTimeMs (list[i].file), i);

    std::stable_sort (order.begin(), order.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<Description> sorted;
    sorted.reserve (list.size());

    for (auto& entry : order)
        sorted.push_back (list[entry.second]);

    list = std::move (sorted);
}

} // namespace Zel::Presets
