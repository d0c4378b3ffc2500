/*
 * Binds the live chord table to the generic preset machinery: preset folders under the factory and
 * user roots, the table's part of a file or state, and the reset to a clean default. Loads
 * announce the replaced table and every reflection rebuilds its sorted triggers.
 */
#include "engine/presets/ChordPreset.h"
#include "foundation/presets/PresetRoots.h"

namespace VC
{

ChordPreset::ChordPreset (ChordTable& chordTable)
    : table (&chordTable)
{
    state.setLocation (getFolders(), getFileExtension());
}

Zel::Presets::FolderList ChordPreset::getFolders() const
{
    using namespace Zel::Presets;

    return { { "Factory", getPresetChildFolder (getFactoryPresetRoot(), { "Presets", "Chord", "Factory" }).getFullPathName() },
             { "User", getPresetChildFolder (getUserPresetRoot(), { "Presets", "Chord", "User" }).getFullPathName() } };
}

void ChordPreset::reflectContent (Zel::Reflector& r, bool)
{
    // Without a "ChordNoteList" child the table keeps its slots.
    if (auto child = r.getChild ("ChordNoteList"))
        table->reflect (*child);

    // Only a load announces the table; saving leaves listeners alone.
    if (r.isLoading())
        table->notifyChanged (false);

    // Runs on both save and load, so the trigger order matches the slots afterwards.
    table->rebuildSortedTriggers();
}

bool ChordPreset::reflectState (Zel::Reflector& r)
{
    if (r.isLoading())
        return load (r, false);

    save (r, false);
    return true;
}

void ChordPreset::initialise()
{
    auto initial = state.getSnapshot();
    initial.info.name = "Default";
    initial.currentFile = {};
    initial.dirty = false;
    state.setSnapshot (initial);

    table->clearAll();

    // Off the message thread the table is cleared without an announcement.
    if (juce::MessageManager::existsAndIsCurrentThread())
        table->notifyChanged (false);
}

} // namespace VC
