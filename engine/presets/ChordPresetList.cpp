/*
 * Builds the chord preset menu from the preset's folders: refresh creates one tree per folder,
 * sharing the key counter, selected key and menu, and each tree reads files through loader. Keys
 * from the menu are resolved back to descriptions with getByKey, and selectByKey loads them into
 * the current preset.
 */
#include "engine/presets/ChordPresetList.h"
#include "engine/presets/PresetListing.h"
#include "foundation/presets/PresetFiles.h"

ChordPresetList::ChordPresetList (VC::ChordPreset& currentPreset)
    : preset (&currentPreset)
    , folders (currentPreset.getFolders())
{
    // The loader captures this, so the trees must not use it after the list is gone.
    loader = [this] (juce::File file) { return loadDescription (file); };
}

std::unique_ptr<Zel::Presets::Description> ChordPresetList::loadDescription (const juce::File& file) const
{
    auto d = PresetListing::readInfoOfTree (file);

    // An incompatible preset is treated like an unreadable file and left out of the list.
    if (d == nullptr || ! preset->isCompatible (d->info))
        return nullptr;

    return d;
}

void ChordPresetList::refresh (std::function<bool()> shouldStop)
{
    // Back to the value the list starts with before the trees are rebuilt.
    selectedKey = -4;
    trees.clear();
    menu.clear();
    keyCounter = 0;

    for (auto& folder : folders)
    {
        if (shouldStop != nullptr && shouldStop())
            break;

        const auto path = folder.second;
        // A relative path gives an empty juce::File for that folder's tree.
        trees.emplace_back (&preset->state, juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File(),
                            &keyCounter, &selectedKey, &menu, loader, shouldStop);
    }
}

Zel::Presets::Description ChordPresetList::getByKey (int key) const
{
    return PresetListing::findByKey (trees, key);
}

bool ChordPresetList::selectByKey (int key)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    const auto d = getByKey (key);

    // A failed load leaves the selected key as it was.
    if (! PresetListing::loadInto (*preset, d))
        return false;

    selectedKey = key;
    return true;
}
