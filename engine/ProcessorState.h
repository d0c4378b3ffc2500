#pragma once

#include "ChordSnapshotBuffer.h"
#include "Parameters.h"
#include "ValuePerMode.h"

#include <atomic>
#include <functional>

class HostManager;

/** The processor's data object: the editor settings, the chord model with its
    snapshot buffer, the parameter set and the per-mode switches. Everything the
    host saves with the project and everything that must survive closing and
    reopening the editor lives here; the editor's views hold plain pointers into it.

    Message thread, except that the audio thread reads the chords through the
    snapshot buffer, the parameters and switches through their atomics, and
    duplicateNotesNearby atomically.
*/
class ProcessorState
{
public:
    /** The host manager is not owned and may be null (the MIDI-effect edition). */
    explicit ProcessorState (HostManager* hostManager);
    ~ProcessorState();

    /** Tells the host that state outside the parameters changed (a per-mode
        switch was toggled). A no-op until the owner installs the report.
    */
    void reportStateChange();

    /** Replaces the function reportStateChange() calls; null restores the no-op. */
    void setStateChangeReport (std::function<void()> report);

    //==============================================================================
    double pluginGUIWidthMultiplier = 1.0;          ///< editor width / 942
    std::atomic<bool> duplicateNotesNearby { false };
    int currentEditorKeyboardIdx = 0;               ///< slot shown on the keyboard, 0..7
    ChordSnapshotBuffer chords;                     ///< chords.getLive() is the edited table
    Parameters params;
    ValuePerMode noReturnBend;
    ValuePerMode noLastBend;
    HostManager* hostManager = nullptr;             ///< not owned
    juce::String version;
    bool helpTrayVisiblity = true;
    bool chordNameVisibility = true;
    juce::CriticalSection lock;                     ///< held for a whole save or load

private:
    std::function<void()> stateChangeReport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorState)
};
