#include "HostManagerState.h"

const char* const HostManagerState::scanQuestionTitle = "Plugin Scan needed";
const char* const HostManagerState::scanQuestionMessage = "The plugin you are trying to load has not been scanned yet."
                                                          " Click \"Ok\" to load the plugin with its saved state.";
const char* const HostManagerState::listNotSavedTitle = "Plugin list not saved";
const char* const HostManagerState::listNotSavedMessage = "The plugin plays in this project, but the sound menu does not offer it"
                                                          " until the Plugin Scanner lists it.";

HostManagerState::HostManagerState (Listener& sourceOwner, CustomKnownPluginList& list,
                                    juce::AudioPluginFormatManager& formats,
                                    Zel::Audio::ForwardingProcessor& forwarderToUse, ParameterLinker& links)
    : listener (sourceOwner)
    , knownPlugins (list)
    , formatManager (formats)
    , forwarder (forwarderToUse)
    , linker (links)
{
}

void HostManagerState::setQuestionFunction (QuestionFunction newAskQuestion)
{
    askQuestion = std::move (newAskQuestion);

    if (askQuestion != nullptr && pendingQuestion != nullptr)
        askToScan (pendingQuestion);
}

//==============================================================================
void HostManagerState::save (Zel::Reflector& r, const Source& current)
{
    jassert (! r.isLoading());

    // While the scan question waits, the source playing is only a stand-in:
    // the project keeps the instrument it was opened with, whatever the host
    // saves meanwhile (a save then would otherwise drop it from the project).
    if (pendingQuestion != nullptr)
    {
        pendingQuestion->write (r);
        return;
    }

    identifierString = createIdentifierString (current.selected);
    pluginFileOrIdentifier = current.selected.fileOrIdentifier;

    r.setProperty ("identifierString", identifierString);
    r.setProperty ("pluginFileOrIdentifier", pluginFileOrIdentifier);
    r.setProperty ("hostType", toSavedNumber (current.hostType));

    // Only the message thread swaps instances, so the pointer stays valid here;
    // asking the instance itself keeps the forwarder's lock free for the audio thread.
    if (auto* instance = forwarder.getInstance())
    {
        if (auto links = r.getChild ("forwardingParameters"))
            linker.saveLinks (*links);

        juce::MemoryBlock block;
        instance->getStateInformation (block);
        pluginState = block.toBase64Encoding();
    }

    r.setProperty ("pluginState", pluginState);
}

void HostManagerState::load (Zel::Reflector& r, const Source& current)
{
    jassert (r.isLoading());

    // A question still unanswered belongs to an earlier load.
    pendingQuestion = nullptr;

    const auto saved = std::make_shared<const SavedSound> (SavedSound::read (r));

    // What is kept for the next save comes from this load alone.
    identifierString = saved->identifierString;
    pluginFileOrIdentifier = saved->pluginFileOrIdentifier;
    pluginState = saved->pluginState;

    // Nothing named, or a host type that does not exist: the current source stays.
    if (! saved->isUsable())
        return;

    const auto savedType = *saved->hostType;

    if (knownPlugins.status == 0)
        knownPlugins.reloadIfChanged();

    const auto match = knownPlugins.getTypeForIdentifierString (saved->identifierString);

    if (match == nullptr && saved->pluginFileOrIdentifier.isNotEmpty() && savedType == HostType::hostedPlugin)
    {
        listener.scanQuestionAsked();
        askToScan (saved);
        return;
    }

    const auto found = match != nullptr ? *match : MPEPluginDescription();
    auto hostType = current.hostType;

    // An unchanged instrument and type keep the running instance.
    if (createIdentifierString (found) != createIdentifierString (current.selected) || savedType != current.hostType)
        hostType = listener.restoreSource (found, savedType);

    if (hostType != HostType::hostedPlugin || ! forwarder.hasInstance())
        return;

    if (saved->hasForwardingParameters)
        linker.restoreLinks (*saved);

    giveSavedStateToInstance (*saved);
}

void HostManagerState::giveSavedStateToInstance (const SavedSound& saved)
{
    juce::MemoryBlock block;

    if (saved.decodePluginState (block))
        forwarder.setStateInformation (block.getData(), (int) block.getSize());
}

void HostManagerState::askToScan (const std::shared_ptr<const SavedSound>& saved)
{
    // Pending until answered: without an editor it waits for one, and an
    // editor closed before the answer leaves it to the next (a later load
    // replaces it).
    pendingQuestion = saved;

    if (askQuestion == nullptr)
        return;

    // The path is shown, so that nobody agrees to load a file unseen.
    const auto message = juce::String (scanQuestionMessage) + "\n\n" + saved->pluginFileOrIdentifier;
    juce::WeakReference<HostManagerState> self (this);

    askQuestion (scanQuestionTitle, message, [self, saved] (bool ok) {
        if (self == nullptr)
            return;

        if (self->pendingQuestion == saved)
            self->pendingQuestion = nullptr;

        if (ok)
            self->scanSavedPlugin (*saved);
    });
}

void HostManagerState::scanSavedPlugin (const SavedSound& saved)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    const auto& path = saved.pluginFileOrIdentifier;
    juce::OwnedArray<MPEPluginDescription> found;
    auto written = juce::Result::ok();

    for (auto* format : formatManager.getFormats())
    {
        if (! SavedSound::isLoadablePluginFile (path, format->getName()) || ! format->fileMightContainThisPluginType (path))
            continue;

        if (knownPlugins.scanAndAddFile (path, found, *format, written))
            break;
    }

    if (found.isEmpty())
        return;

    if (listener.restoreSource (*found.getLast(), HostType::hostedPlugin) != HostType::hostedPlugin)
        return;

    giveSavedStateToInstance (saved);
    listener.restoredSourceReady();

    // Hosted from this list only: the file, and so every later start, does not know it.
    if (written.failed())
        listener.alert (listNotSavedTitle, written.getErrorMessage() + "\n\n" + listNotSavedMessage);
}
