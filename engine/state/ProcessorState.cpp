/*
 * Holds and serialises the processor's state. The constructor binds the chord preset and both
 * chord lists to the live chord table. In the full edition it builds the sound preset and the
 * sound lists only when a host manager is given. reflect saves or loads each part under the lock;
 * after a load it bumps the presets' change counts and posts an editor refresh. The free functions
 * wrap reflect for value trees and binary host blocks. A shared self token tells a posted refresh
 * whether the state still exists.
 */
#include "engine/state/ProcessorState.h"
#include "foundation/events/MessageThread.h"

#if ! VELTRO_MFX_EDITION
#include "hosting/HostManager.h"
#endif

#include <cmath>

#if VELTRO_MFX_EDITION
ProcessorState::ProcessorState()
    : chordPreset (chords.getLive())
    , chordListFirst (chordPreset)
    , chordListSecond (chordPreset)
{
    connectChords();
}
#else
ProcessorState::ProcessorState (HostManager* manager)
    : hostManager (manager)
    , chordPreset (chords.getLive())
    , soundPreset (manager != nullptr ? std::make_unique<VC::SoundPreset> (*manager) : nullptr)
    , soundListFirst (manager != nullptr ? std::make_unique<SoundPresetList> (*soundPreset, manager->getKnownPlugins()) : nullptr)
    , soundListSecond (manager != nullptr ? std::make_unique<SoundPresetList> (*soundPreset, manager->getKnownPlugins()) : nullptr)
    , chordListFirst (chordPreset)
    , chordListSecond (chordPreset)
{
    connectChords();
}
#endif

// Clearing the token turns pending refreshes into no-ops; the chord callback is removed because it
// captures this.
ProcessorState::~ProcessorState()
{
    *selfToken = nullptr;
    chords.getLive().setOnChanged (nullptr);
}

void ProcessorState::reportStateChange()
{
    stateChangeReport();
}

void ProcessorState::setStateChangeReport (std::function<void()> report)
{
    // An empty function becomes a no-op, so reportStateChange can always call it.
    stateChangeReport = report ? std::move (report) : [] {};
}

void ProcessorState::connectChords()
{
    // The audio thread's first copy of the eight empty slots.
    chords.publish();

    // From now on every announced chord change reaches the audio thread.
    chords.getLive().setOnChanged ([this] { chords.publish(); });
}

//==============================================================================
namespace
{
constexpr double defaultWidthMultiplier = 1.0;
const char* const stateVersion = "1.4.0";

// Loaded values are only taken when they make sense for this instance.
double checkedWidthMultiplier (double loaded)
{
    return std::isfinite (loaded) && loaded > 0.0 ? loaded : defaultWidthMultiplier;
}
}

ProcessorState::ExclusiveUse::ExclusiveUse (ProcessorState& s)
    : state (s)
{
    // Recorded so that isUsableHere accepts this thread until the destructor clears it.
    state.exclusiveThread = juce::Thread::getCurrentThreadId();
}

ProcessorState::ExclusiveUse::~ExclusiveUse()
{
    state.exclusiveThread = nullptr;
}

bool ProcessorState::isUsableHere() const
{
    if (exclusiveThread.load() == juce::Thread::getCurrentThreadId())
        return true;

    // Without a message manager, no thread counts as having locked it.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->currentThreadHasLockedMessageManager();
}

void ProcessorState::reflect (Zel::Reflector& r)
{
    jassert (isUsableHere());

    const juce::ScopedLock sl (lock);
    const bool loading = r.isLoading();

    // The atomic goes through a local bool; a load stores the result only after the parameters and
    // switches are read, just before the chord preset.
    bool duplicates = duplicateNotesNearby.load();

    if (auto child = r.getChild ("pluginGUIWidthMultiplier"))
    {
        if (! loading)
        {
            Zel::reflectValue (*child, pluginGUIWidthMultiplier);
        }
        else
        {
            // A missing value leaves the multiplier as it is; for example, 1.25 is kept, while -2,
            // 0, NaN or infinity give 1.0.
            const auto v = child->getProperty ("value");

            if (Zel::Detail::hasValue (v))
                pluginGUIWidthMultiplier = checkedWidthMultiplier ((double) v);
        }
    }

    Zel::reflectValueChild (r, "duplicateNotesNearby", duplicates);

    if (auto child = r.getChild ("currentEditorKeyboardIdx"))
    {
        auto index = currentEditorKeyboardIdx.get();
        Zel::reflectValue (*child, index);

        // An out-of-range slot such as 9 keeps the current one; set announces only a different
        // slot.
        if (loading && index >= 0 && index < ChordTable::numSlots)
            currentEditorKeyboardIdx.set (index);
    }

    Zel::reflectValueChild (r, "helpTrayVisiblity", helpTrayVisiblity);
    Zel::reflectValueChild (r, "chordNameVisibility", chordNameVisibility);

    if (auto child = r.getChild (Parameters::treeName))
        params.reflect (*child);

    if (auto child = r.getChild ("noReturnBend"))
        noReturnBend.reflect (*child);

    if (auto child = r.getChild ("noLastBend"))
        noLastBend.reflect (*child);

    // The chords of this state are voiced with this state's own setting.
    if (loading)
        duplicateNotesNearby = duplicates;

    if (auto child = r.getChild ("VeltroChordsPreset"))
        chordPreset.reflectState (*child);

#if ! VELTRO_MFX_EDITION
    if (soundPreset != nullptr)
        if (auto child = r.getChild ("VeltroChordsSoundPreset"))
            soundPreset->reflectState (*child);
#endif

    // Bumping the change counts after a load makes anything comparing them see a change.
    if (loading)
    {
        postEditorRefresh();
        chordPreset.state.bumpChangeCount();

#if ! VELTRO_MFX_EDITION
        if (soundPreset != nullptr)
            soundPreset->state.bumpChangeCount();
#endif
    }
    else
    {
        // Set before the "version" child is reflected, so a save always writes this build's
        // version; a load reads the stored text into version.
        version = stateVersion;
    }

    if (auto child = r.getChild ("version"))
        Zel::reflectText (*child, version);
}

void ProcessorState::setEditorShowingCheck (std::function<bool()> isEditorShowing)
{
    editorShowingCheck = std::move (isEditorShowing);
}

bool ProcessorState::editorIsShowing() const
{
    return editorShowingCheck != nullptr && editorShowingCheck();
}

void ProcessorState::postEditorRefresh()
{
    if (refreshEditorAfterLoad == nullptr || ! editorIsShowing())
        return;

    if (! Zel::canPostMessages())
        return;

    // The lock fails once the shared pointer is released, and the inner pointer is null after the
    // destructor, so the callback never touches a destroyed state.
    std::weak_ptr<ProcessorState*> token = selfToken;

    juce::MessageManager::callAsync ([token] {
        if (auto alive = token.lock())
            if (auto* self = *alive)
                if (self->refreshEditorAfterLoad != nullptr)
                    self->refreshEditorAfterLoad();
    });
}

//==============================================================================
juce::ValueTree saveStateToTree (ProcessorState& state, const juce::String& rootName)
{
    Zel::Serializing::TreeSaver saver (rootName);
    state.reflect (saver);
    return saver.tree;
}

void loadStateFromTree (ProcessorState& state, const juce::ValueTree& tree)
{
    Zel::Serializing::TreeLoader loader (tree);
    state.reflect (loader);
}

juce::ValueTree mergeRestoredState (const juce::ValueTree& current, const juce::ValueTree& restored)
{
    // Without a current tree, the restored one is copied whole, its version included.
    if (! current.isValid())
        return restored.createCopy();

    auto merged = current.createCopy();

    // Each restored child replaces the same-typed child at its position, and restored children
    // with no match are dropped; for example, current [a, b, version] and restored [b2, c] give
    // [a, b2, version].
    for (const auto& child : restored)
    {
        // A loaded version is read but never written back.
        if (child.hasType ("version"))
            continue;

        // When no child has that type, indexOf on the invalid tree gives -1.
        const auto index = merged.indexOf (merged.getChildWithName (child.getType()));

        if (index >= 0)
        {
            merged.removeChild (index, nullptr);
            merged.addChild (child.createCopy(), index, nullptr);
        }
    }

    return merged;
}

void saveStateToBinary (ProcessorState& state, juce::MemoryBlock& dest, const juce::String& rootName)
{
    Zel::Serializing::writeTreeToBinary (saveStateToTree (state, rootName), dest);
}

bool loadStateFromBinary (ProcessorState& state, const void* data, int size)
{
    auto tree = Zel::Serializing::readTreeFromBinary (data, size);

    // Unreadable data gives an invalid tree, so the state is left untouched.
    if (! tree.isValid())
        return false;

    loadStateFromTree (state, tree);
    return true;
}
