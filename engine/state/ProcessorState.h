#pragma once

#include "engine/presets/ChordPreset.h"
#include "engine/presets/ChordPresetList.h"
#include "engine/chords/ChordSnapshotBuffer.h"
#include "engine/state/EditedSlot.h"
#include "engine/state/Parameters.h"
#include "engine/state/ValuePerMode.h"

#if ! VELTRO_MFX_EDITION
#include "engine/sound/SoundPreset.h"
#include "engine/sound/SoundPresetList.h"
#endif

#include <atomic>
#include <functional>
#include <memory>

/** The processor's data object: the editor settings, the chord model with its
    snapshot buffer, the parameter set, the per-mode switches and the presets.
    Everything the host saves with the project and everything that must survive
    closing and reopening the editor lives here; the editor's views hold plain
    pointers into it. The MIDI-effect edition's state has no sound source: no
    host manager, no sound preset and no sound lists.

    Message thread, except that the audio thread reads the chords through the
    snapshot buffer, the parameters and switches through their atomics, and
    duplicateNotesNearby atomically.
*/
class ProcessorState
{
public:
#if VELTRO_MFX_EDITION
    ProcessorState();
#else
    /** The host manager is not owned and may be null (a state without a sound source). */
    explicit ProcessorState (HostManager* hostManager);
#endif
    ~ProcessorState();

    /** A per-mode switch was toggled: state outside the parameters changed.
        A no-op until the owner installs the report.
    */
    void reportStateChange();

    /** Replaces the function reportStateChange() calls; null restores the no-op. */
    void setStateChangeReport (std::function<void()> report);

    /** Saves or loads the tree "VeltroChordsState" under the lock. Loaded values
        are checked; a missing child leaves its fields unchanged. Message thread
        (or a thread that has locked it, or has the state to itself).
    */
    void reflect (Zel::Reflector& r);

    /** While it lives, the thread that made it may use the state as the message
        thread does: for the owner's constructor, before any other thread can
        reach the state.
    */
    class ExclusiveUse
    {
    public:
        explicit ExclusiveUse (ProcessorState& s);
        ~ExclusiveUse();

    private:
        ProcessorState& state;
        JUCE_DECLARE_NON_COPYABLE (ExclusiveUse)
    };

    /** True where the state may be used: the message thread, a thread that has
        locked it, or the thread of an ExclusiveUse.
    */
    bool isUsableHere() const;

    /** Run on the message thread after a load while an editor is showing (the
        editor installs it: help tray and size). Never runs after this state is gone.
    */
    std::function<void()> refreshEditorAfterLoad;

    /** Installs the question whether the plug-in's editor is showing, asked
        after a load; until one is installed no editor is. Message thread.
    */
    void setEditorShowingCheck (std::function<bool()> isEditorShowing);

    //==============================================================================
    double pluginGUIWidthMultiplier = 1.0; ///< editor width / 942
    std::atomic<bool> duplicateNotesNearby { false };
    EditedSlot currentEditorKeyboardIdx; ///< slot shown on the keyboard, 0..7
    ChordSnapshotBuffer chords;          ///< chords.getLive() is the edited table
    Parameters params;
    ValuePerMode noReturnBend { "noReturnBend", params.mode, [this] { reportStateChange(); } };
    ValuePerMode noLastBend { "noLastBend", params.mode, [this] { reportStateChange(); } };
#if ! VELTRO_MFX_EDITION
    HostManager* hostManager = nullptr; ///< not owned
#endif
    VC::ChordPreset chordPreset; ///< bound to chords.getLive()
#if ! VELTRO_MFX_EDITION
    /** The current sound preset, bound to the host manager; null without one,
        and so are the sound lists.
    */
    std::unique_ptr<VC::SoundPreset> soundPreset;
#endif
    juce::String version; ///< "1.4.0" when written; the loaded text after a load
    bool helpTrayVisiblity = true;
    bool chordNameVisibility = true;
#if ! VELTRO_MFX_EDITION
    std::unique_ptr<SoundPresetList> soundListFirst, soundListSecond; ///< the sound menu's two lists
    std::atomic<int> soundRefreshState { 0 };
    bool soundFirstListActive = false;
#endif
    ChordPresetList chordListFirst, chordListSecond; ///< the chord menu's two lists
    std::atomic<int> chordRefreshState { 0 };
    bool chordFirstListActive = false;
    juce::CriticalSection lock; ///< held for a whole save or load

private:
    void connectChords();

    std::atomic<juce::Thread::ThreadID> exclusiveThread { nullptr };

    void postEditorRefresh();
    bool editorIsShowing() const;

    std::function<void()> stateChangeReport = [] {};
    std::function<bool()> editorShowingCheck;

    // Lets a posted editor refresh find out that this state is gone.
    std::shared_ptr<ProcessorState*> selfToken = std::make_shared<ProcessorState*> (this);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorState)
};

/** The whole state as the tree "VeltroChordsState" (or another root type). */
juce::ValueTree saveStateToTree (ProcessorState& state, const juce::String& rootName);

/** Loads what a state tree holds; a missing child leaves its fields unchanged.
    The root element's type plays no part.
*/
void loadStateFromTree (ProcessorState& state, const juce::ValueTree& tree);

/** A saved state tree with a restored one laid over it, child by child: what
    the state will be once the restored tree is loaded (the version stays the
    one this build writes). Any thread.
*/
juce::ValueTree mergeRestoredState (const juce::ValueTree& current, const juce::ValueTree& restored);

/** Writes the state as a host state block: the tree's XML in JUCE's binary
    form (magic number, length, UTF-8 text, terminating zero). Message thread.
*/
void saveStateToBinary (ProcessorState& state, juce::MemoryBlock& dest, const juce::String& rootName);

/** Loads a host state block; anything that is not a valid block of XML
    changes nothing and gives false. The root element's type plays no part.
    Message thread.
*/
bool loadStateFromBinary (ProcessorState& state, const void* data, int size);
