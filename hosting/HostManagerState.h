#pragma once

#include "CustomKnownPluginList.h"
#include "HostType.h"
#include "ParameterLinker.h"
#include "SavedSound.h"
#include "foundation/audio/ForwardingProcessor.h"

#include <functional>
#include <memory>

/** The host manager's part of a sound ("identifierString",
    "pluginFileOrIdentifier", "hostType", "forwardingParameters",
    "pluginState"): writes it, reads it back and brings the saved instrument
    back (parameter links, the instrument's own state). A saved instrument
    missing from the known-plug-in list is offered for scanning first and
    restored after an OK.

    It is handed the sound source as it stands for each save or load, and
    swaps the source only through its Listener.

    Message thread only. The owner runs save and load under its lock with its
    state-loading flag set; the window keys of the host-saved state are its own.
*/
class HostManagerState
{
public:
    /** Asks an OK/Cancel question and calls answer (true for OK) later, or never. */
    using QuestionFunction = std::function<void (const juce::String& title, const juce::String& message,
                                                 std::function<void (bool ok)> answer)>;

    static const char* const scanQuestionTitle;
    static const char* const scanQuestionMessage;
    /** The alert's title and the words after the reason when a scanned instrument could not be added to the list file. */
    static const char* const listNotSavedTitle;
    static const char* const listNotSavedMessage;

    /** The sound source as it stands when a save or load begins. */
    struct Source
    {
        MPEPluginDescription selected; ///< the instrument to host (kept after a failed creation)
        HostType hostType;
    };

    /** What a load asks of whoever owns the sound source. Message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Makes description the instrument to host and swaps the source to
            type, as a restore (not a choice from the menu). Returns the host
            type that the swap ended at: silence when the instrument could not
            be created.
        */
        virtual HostType restoreSource (const MPEPluginDescription& description, HostType type) = 0;

        /** A restore made outside a load (after the scan question) has given
            the instrument its saved state: it plays from the next block on.
        */
        virtual void restoredSourceReady() = 0;

        /** A load stopped at the scan question: the saved instrument is not
            hosted before the answer, so its window must not reopen by itself.
            Called before the question is asked.
        */
        virtual void scanQuestionAsked() = 0;

        /** Tells the musician something went wrong, as the other alerts of
            the sound source do.
        */
        virtual void alert (const juce::String& title, const juce::String& message) = 0;
    };

    /** Every reference must outlive this object. */
    HostManagerState (Listener& listener, CustomKnownPluginList& knownPlugins,
                      juce::AudioPluginFormatManager& formats,
                      Zel::Audio::ForwardingProcessor& forwarder, ParameterLinker& linker);

    /** Writes the sound's keys for the current source. Asks the hosted
        instance for its state directly, without the forwarder's lock, so the
        audio thread keeps rendering meanwhile. While the scan question waits
        for its answer, writes the sound that the question is about instead.
    */
    void save (Zel::Reflector& r, const Source& current);

    /** Reads every value into a fresh SavedSound, checks it and restores it,
        swapping the current source only when the saved instrument or host
        type differs from it. When the scan question is asked instead, the
        source, the links and the instance stay as they are until the answer.
    */
    void load (Zel::Reflector& r, const Source& current);

    /** Scans the saved plug-in file (only one that the format itself loads, see
        SavedSound::isLoadablePluginFile), selects what it finds, hosts it and
        gives it the saved state. Run when the scan question is answered with OK.
        When the list file cannot take what was found, the instrument is hosted
        all the same and an alert says why the sound menu will not offer it.
    */
    void scanSavedPlugin (const SavedSound& saved);

    /** Where the question is asked (tests answer without windows). Null: a
        question raised meanwhile, or left unanswered by a function that was
        taken away (an editor that closed), waits and is asked when the next
        one is set.
    */
    void setQuestionFunction (QuestionFunction newAskQuestion);

    /** The identifier as last saved, loaded or selected. The owner guards
        it with its lock.
    */
    const juce::String& getIdentifierString() const noexcept { return identifierString; }
    void setIdentifierString (const juce::String& identifier) { identifierString = identifier; }

    /** The instrument's state text as last saved or loaded. */
    const juce::String& getPluginState() const noexcept { return pluginState; }

private:
    void askToScan (const std::shared_ptr<const SavedSound>& saved);
    void giveSavedStateToInstance (const SavedSound& saved);

    Listener& listener;
    CustomKnownPluginList& knownPlugins;
    juce::AudioPluginFormatManager& formatManager;
    Zel::Audio::ForwardingProcessor& forwarder;
    ParameterLinker& linker;

    // What the last save or load wrote or read: a save without an instance writes pluginState again.
    juce::String identifierString, pluginFileOrIdentifier, pluginState;

    QuestionFunction askQuestion;
    std::shared_ptr<const SavedSound> pendingQuestion; ///< the last scan question raised and not yet answered

    JUCE_DECLARE_WEAK_REFERENCEABLE (HostManagerState)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostManagerState)
};
