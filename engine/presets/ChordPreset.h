#pragma once

#include "engine/chords/ChordTable.h"
#include "foundation/presets/Base.h"

namespace VC
{

/** The current chord preset: the whole chord table with its description,
    saved to ".VCCPreset" files and inside the plug-in state. Message thread
    only, except for the preset state's own accessors.
*/
class ChordPreset : public Zel::Presets::Base
{
public:
    /** A clean "Default" preset over the live table (not owned; it outlives the preset). */
    explicit ChordPreset (ChordTable& chordTable);

    juce::String getFileExtension() const override { return "VCCPreset"; }
    Zel::Presets::FolderList getFolders() const override;

    /** "ChordNoteList" with the table's slots; a load announces the replaced table. */
    void reflectContent (Zel::Reflector& r, bool asFile) override;

    /** The form inside the plug-in state: "Info" with "dirty" and
        "lastSelectedFile", then the chords. True when saving or when a load
        took the content.
    */
    bool reflectState (Zel::Reflector& r);

    /** "Init Preset": name "Default", no file, clean, eight empty slots on the
        default trigger notes, announced as a replaced table.
    */
    void initialise();

    ChordTable* table = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordPreset)
};

} // namespace VC
