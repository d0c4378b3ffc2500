#include "HostManager.h"

#include "foundation/resources/ProductInfo.h"

const char* const HostManager::supportContact = Zel::ProductLinks::supportAddress;
const char* const HostManager::scanQuestionTitle = "Plugin Scan needed";
const char* const HostManager::scanQuestionMessage = "The plugin you are trying to load has not been scanned yet."
                                                     " Click \"Ok\" to load the plugin with its saved state.";

namespace
{
constexpr int pollIntervalMs = 10;

enum DetailBits
{
    latencyBit = 1,
    parameterInfoBit = 2,
    programBit = 4,
    nonParameterStateBit = 8
};

juce::AudioProcessorListener::ChangeDetails nonParameterChange()
{
    return juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true);
}
}

HostManager::HostManager (juce::AudioProcessor& processorToTell,
                          Zel::Audio::ForwardingProcessor& forwarderToUse,
                          Zel::Audio::TestSynth& synth,
                          Zel::Audio::ParamHolder<juce::AudioParameterBool>& stateChange,
                          ForwardingSlots& slots,
                          const juce::File& knownPluginListFile)
    : knownPlugins (knownPluginListFile)
    , processor (processorToTell)
    , stateChangeParameter (stateChange)
    , forwarding (slots)
    , forwarder (forwarderToUse)
    , testSynth (synth)
{
    showAlert = [] (const juce::String& title, const juce::String& message) {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
    };

    askQuestion = [] (const juce::String& title, const juce::String& message, std::function<void (bool)> answer) {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, {}, {}, nullptr,
                                            juce::ModalCallbackFunction::create ([answer] (int result) {
                                                if (answer != nullptr)
                                                    answer (result != 0);
                                            }));
    };

    pendingDetails = toMask (nonParameterChange());

    for (auto& p : pendingLearn)
        p = -1;

    // Reports from a hosted instance's own threads are collected while it is installed.
    onInstanceInstalled.callback = [this] {
        pollRunning = true;
        pollTimer.startTimer (pollIntervalMs);
    };

    // Runs under the forwarder's lock, before the old instance is deleted: links
    // learned from it are dropped, a waiting report is handed to a posted job.
    onInstanceRemoved.callback = [this] {
        pollTimer.stopTimer();
        pollRunning = false;
        learnPending = false;

        for (auto& p : pendingLearn)
            p = -1;

        if (reportPending.load() && canPost())
            reportJob.triggerAsyncUpdate();
    };

    forwarder.instanceInstalled.add (onInstanceInstalled);
    forwarder.instanceRemoved.add (onInstanceRemoved);

    formatManager.addFormat (new juce::VSTPluginFormat());
    formatManager.addFormat (new juce::VST3PluginFormat());

    setEditor (nullptr);
}

HostManager::~HostManager()
{
    pollTimer.stopTimer();
    closePluginWindow();

    // The instance outlives this object for a moment (the processor destroys the
    // forwarder afterwards): no report of it may reach this object any more.
    forwarder.removeListener (this);

    // Quietly: the processor is being destroyed and its host must not be called.
    for (auto* slot : forwarding.slots)
    {
        if (slot != nullptr)
        {
            slot->owner = nullptr;
            slot->setLinkedParameter (nullptr);
        }
    }
}

//==============================================================================
void HostManager::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    const auto numSamples = audio.getNumSamples();
    const auto lastChannel = juce::jmin (processor.getTotalNumOutputChannels(), audio.getNumChannels());

    for (int ch = processor.getTotalNumInputChannels(); ch < lastChannel; ++ch)
        audio.clear (ch, 0, numSamples);

    switch (hostType.load())
    {
        case internalSynth:
        {
            const juce::ScopedTryLock tl (synthLock);

            if (tl.isLocked())
                testSynth.renderNextBlock (audio, midi);
            else
                audio.clear();

            break;
        }

        case hostedPlugin:
            forwarder.processBlock (audio, midi);
            break;

        default:
            audio.clear();
            break;
    }
}

void HostManager::prepareToPlay (double sampleRate, int blockSize)
{
    {
        const juce::ScopedLock sl (synthLock);
        testSynth.prepare (processor.getTotalNumOutputChannels(), sampleRate, blockSize);
    }

    preparedSampleRate = sampleRate;
    preparedBlockSize = blockSize;
    forwarder.prepareToPlay (sampleRate, blockSize);
}

void HostManager::setNonRealtime (bool isNonRealtime) noexcept
{
    // The forwarder only stores the flag and hands it over in its next block.
    if (hostType.load() == hostedPlugin)
        forwarder.setNonRealtime (isNonRealtime);
}

//==============================================================================
bool HostManager::selectKnownPlugin (const juce::String& identifier)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    std::unique_ptr<MPEPluginDescription> chosen;

    for (auto& d : knownPlugins.getTypes())
    {
        if (createIdentifierString (d) == identifier)
        {
            chosen = std::make_unique<MPEPluginDescription> (d);
            break;
        }
    }

    if (chosen == nullptr)
        return false;

    const juce::ScopedLock sl (lock);

    if (identifier == identifierString)
        return false;

    identifierString = identifier;
    selected = *chosen;
    return true;
}

void HostManager::setHostType (int type, bool fromMenu)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    closePluginWindow();

    if (! stateLoading)
        audioProcessorChanged (&processor, nonParameterChange());

    unlinkAll (true);

    // Silence from the next block on; a block already rendering the synthesiser
    // holds synthLock, which any prepare below waits for.
    hostType = silence;

    forwarder.setInstance (nullptr, this);

    // Learned links still waiting for the message thread belong to the old instance.
    for (auto& p : pendingLearn)
        p = -1;

    if (type == internalSynth)
    {
        const juce::ScopedLock sl (synthLock);
        testSynth.prepare (2, preparedSampleRate, preparedBlockSize);
    }
    else if (type == hostedPlugin)
    {
        if (! createPluginInstance (fromMenu))
            return;

        linkAutomatableParameters();
    }

    hostType = type;

    if (onSourceInstalled != nullptr)
        onSourceInstalled();
}

bool HostManager::createPluginInstance (bool fromMenu)
{
    MPEPluginDescription description;

    {
        const juce::ScopedLock sl (lock);
        description = selected;
    }

    const auto format = description.pluginFormatName;
    juce::AudioProcessor::setTypeOfNextNewPlugin (format.equalsIgnoreCase ("VST")         ? juce::AudioProcessor::wrapperType_VST
                                                  : format.equalsIgnoreCase ("VST3")      ? juce::AudioProcessor::wrapperType_VST3
                                                  : format.equalsIgnoreCase ("AudioUnit") ? juce::AudioProcessor::wrapperType_AudioUnit
                                                                                          : juce::AudioProcessor::wrapperType_Undefined);
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    if (auto* pluginFormat = findFormatFor (description, error))
    {
        const auto rate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : preparedSampleRate;
        instance = pluginFormat->createInstanceFromDescription (description, rate, preparedBlockSize, error);
    }

    // Later processors of this process must not take the hosted format as their own.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    if (instance == nullptr)
    {
        if (error == "No compatible plug-in format exists for this plug-in")
            error << ". This means you are trying to load a plug-in which is not found in the specified path."
                     " If the problem persists, contact "
                  << supportContact;

        if (error.isEmpty())
            error = "Unknown error";

        if (showAlert != nullptr)
            showAlert (TRANS ("Couldn't create plugin"), error);

        return false;
    }

    forwarder.setInstance (std::move (instance), this);

    if (isEditorShowing() && windowLastOpen && canPost())
        openWindowJob.triggerAsyncUpdate();

    showGuideOnNextOpen = fromMenu;
    return true;
}

void HostManager::linkAutomatableParameters()
{
    // Only the message thread removes instances, so the pointer stays valid here.
    auto* instance = forwarder.getInstance();

    if (instance == nullptr)
        return;

    int nextSlot = 0;

    for (auto* parameter : instance->getParameters())
    {
        if (nextSlot >= ForwardingSlots::numSlots)
            break;

        if (parameter == nullptr || ! parameter->isAutomatable())
            continue;

        if (auto* slot = forwarding.slots[(size_t) nextSlot])
        {
            slot->owner = &processor;
            slot->setLinkedParameter (parameter);
        }

        ++nextSlot;
    }
}

void HostManager::unlinkAll (bool tellHost)
{
    for (auto* slot : forwarding.slots)
    {
        if (slot == nullptr)
            continue;

        if (! tellHost)
            slot->owner = nullptr;

        slot->setLinkedParameter (nullptr);
    }
}

// JUCE's own matching (private in its format manager): same name, and a file it may contain.
juce::AudioPluginFormat* HostManager::findFormatFor (const juce::PluginDescription& description, juce::String& error) const
{
    for (auto* format : formatManager.getFormats())
        if (format->getName() == description.pluginFormatName && format->fileMightContainThisPluginType (description.fileOrIdentifier))
            return format;

    error = "No compatible plug-in format exists for this plug-in";
    return nullptr;
}

//==============================================================================
void HostManager::reportChange (const juce::AudioProcessorListener::ChangeDetails& details)
{
    if (! stateLoading)
        audioProcessorChanged (&processor, details);
}

bool HostManager::canPost() const
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && ! mm->hasStopMessageBeenSent();
}

void HostManager::audioProcessorChanged (juce::AudioProcessor* source, const ChangeDetails& details)
{
    if (stateLoading || source == nullptr || source->isNonRealtime() || source->isSuspended())
        return;

    // Only the caller that disarms the report posts it: a burst yields one report.
    auto armed = true;

    if (! reportArmed.compare_exchange_strong (armed, false))
        return;

    pendingDetails = toMask (details);

    if (! requestJob (reportJob, reportPending))
        reportArmed = true;
}

bool HostManager::requestJob (AsyncJob& job, std::atomic<bool>& pending)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (! canPost())
            return false;

        pending = true;
        job.triggerAsyncUpdate();
        return true;
    }

    // Only atomics here: this may be the audio thread inside the instance's block.
    if (! pollRunning.load())
        return false;

    pending = true;
    return true;
}

void HostManager::runPendingJobs()
{
    if (reportPending.exchange (false))
        runReport();

    if (learnPending.exchange (false))
        runLearning();
}

void HostManager::runReport()
{
    if (! processor.isNonRealtime() && ! processor.isSuspended())
    {
        processor.updateHostDisplay (fromMask (pendingDetails.load()));

        auto& dummy = *stateChangeParameter;
        dummy.setValueNotifyingHost (dummy.get() ? 0.0f : 1.0f);
    }

    reportArmed = true;
}

int HostManager::toMask (const ChangeDetails& d)
{
    return (d.latencyChanged ? latencyBit : 0) | (d.parameterInfoChanged ? parameterInfoBit : 0) | (d.programChanged ? programBit : 0) | (d.nonParameterStateChanged ? nonParameterStateBit : 0);
}

juce::AudioProcessorListener::ChangeDetails HostManager::fromMask (int mask)
{
    return ChangeDetails().withLatencyChanged ((mask & latencyBit) != 0).withParameterInfoChanged ((mask & parameterInfoBit) != 0).withProgramChanged ((mask & programBit) != 0).withNonParameterStateChanged ((mask & nonParameterStateBit) != 0);
}

//==============================================================================
void HostManager::audioProcessorParameterChanged (juce::AudioProcessor* source, int parameterIndex, float)
{
    if (stateLoading || parameterIndex == forwarding.lastLearnedIndex.load())
        return;

    auto slot = forwarding.learnSlot.load();

    if (slot < 0)
    {
        for (auto* s : forwarding.slots)
            if (s != nullptr && s->getLinkedIndex() == parameterIndex)
                return; // the linked slot tells the host itself

        // A change of a parameter that no slot carries is a change of the project.
        audioProcessorChanged (source, ChangeDetails().withParameterInfoChanged (true));
        return;
    }

    if (slot >= ForwardingSlots::numSlots)
        return;

    // Claim the armed slot here (any thread); the link itself is made on the message thread.
    if (forwarding.learnAll.load())
    {
        const auto next = slot + 1 < ForwardingSlots::numSlots ? slot + 1 : -1;

        if (! forwarding.learnSlot.compare_exchange_strong (slot, next))
            return;

        if (next < 0)
            forwarding.learnAll = false;

        forwarding.lastLearnedIndex = parameterIndex;
    }
    else
    {
        if (! forwarding.learnSlot.compare_exchange_strong (slot, -1))
            return;

        forwarding.learnAll = false;
        forwarding.lastLearnedIndex = -1;
    }

    pendingLearn[(size_t) slot] = parameterIndex;
    requestJob (learnJob, learnPending);
}

void HostManager::runLearning()
{
    auto* instance = forwarder.getInstance();

    // In slot order: with learn-all, a parameter learned again later sits in a
    // later slot and so ends up there.
    for (int slot = 0; slot < ForwardingSlots::numSlots; ++slot)
    {
        const auto index = pendingLearn[(size_t) slot].exchange (-1);

        if (index < 0)
            continue;

        auto* parameter = instance != nullptr ? instance->getParameters()[index] : nullptr;

        if (auto* s = forwarding.slots[(size_t) slot])
            s->owner = &processor;

        ForwardingParameter::linkSlot (forwarding, parameter, slot);
    }
}

//==============================================================================
void HostManager::setEditor (juce::Component* newEditor)
{
    editor = newEditor;
    editorRef = newEditor;

    if (isEditorShowing() && windowLastOpen && canPost())
        openWindowJob.triggerAsyncUpdate();
}

bool HostManager::isEditorShowing() const
{
    // The editor comes later; until then none is ever showing.
    return false;
}

void HostManager::openPluginWindow()
{
    if (hostType.load() != hostedPlugin || ! forwarder.hasInstance())
        return;

    // The hosted instrument's window comes later.
}

void HostManager::closePluginWindow()
{
    // The hosted instrument's window comes later; there is none to close.
}

void HostManager::componentMovedOrResized (juce::Component&, bool wasMoved, bool)
{
    if (wasMoved)
        savedWindowPosition = {}; // no window exists yet
}

//==============================================================================
namespace
{
/** Sets the flag for a scope and puts the earlier value back afterwards. */
struct ScopedFlag
{
    explicit ScopedFlag (std::atomic<bool>& f)
        : flag (f)
        , previous (f.exchange (true))
    {
    }
    ~ScopedFlag() { flag = previous; }

    std::atomic<bool>& flag;
    const bool previous;
};
}

void HostManager::reflect (Zel::Reflector& r)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    const juce::ScopedLock sl (lock);
    const ScopedFlag loadingFlag (stateLoading);

    // Window placement belongs to the project, never to a sound preset file.
    if (! reflectingPresetFile)
    {
        Zel::reflect (r, "savedPluginWindowPosX", savedWindowPosition.x);
        Zel::reflect (r, "savedPluginWindowPosY", savedWindowPosition.y);
        Zel::reflect (r, "hostedPluginWindowLastOpenState", windowLastOpen);
    }

    if (r.isLoading())
    {
        loadSavedSound (std::make_shared<const SavedSound> (SavedSound::read (r)));
        return;
    }

    identifierString = createIdentifierString (selected);
    pluginFileOrIdentifier = selected.fileOrIdentifier;

    r.setProperty ("identifierString", identifierString);
    r.setProperty ("pluginFileOrIdentifier", pluginFileOrIdentifier);
    r.setProperty ("hostType", getHostType());

    // Only the message thread swaps instances, so the pointer stays valid here;
    // asking the instance itself keeps the forwarder's lock free for the audio thread.
    if (auto* instance = forwarder.getInstance())
    {
        if (auto links = r.getChild ("forwardingParameters"))
        {
            for (int slot = 0; slot < ForwardingSlots::numSlots; ++slot)
            {
                auto* parameter = forwarding.slots[(size_t) slot];
                const auto index = parameter != nullptr ? parameter->getLinkedIndex() : -1;

                if (index != -1)
                    links->setProperty ("index_" + juce::String (slot), juce::String (index));
            }
        }

        juce::MemoryBlock block;
        instance->getStateInformation (block);
        pluginState = block.toBase64Encoding();
    }

    r.setProperty ("pluginState", pluginState);
}

void HostManager::loadSavedSound (const std::shared_ptr<const SavedSound>& saved)
{
    // What is kept for the next save comes from this load alone.
    identifierString = saved->identifierString;
    pluginFileOrIdentifier = saved->pluginFileOrIdentifier;
    pluginState = saved->pluginState;

    // Nothing named, or a host type that does not exist: the current source stays.
    if (! saved->isUsable())
        return;

    if (knownPlugins.status == 0)
        knownPlugins.reloadIfChanged();

    const auto match = knownPlugins.getTypeForIdentifierString (saved->identifierString);

    if (match == nullptr && saved->pluginFileOrIdentifier.isNotEmpty() && saved->hostType == hostedPlugin)
    {
        windowLastOpen = false;
        askToScan (saved);
        return;
    }

    const auto found = match != nullptr ? *match : MPEPluginDescription();

    if (createIdentifierString (found) != createIdentifierString (selected) || saved->hostType != getHostType())
    {
        selected = found;
        setHostType (saved->hostType, false);
    }

    if (getHostType() != hostedPlugin)
        return;

    auto* instance = forwarder.getInstance();

    if (instance == nullptr)
        return;

    if (saved->hasForwardingParameters)
    {
        const auto& parameters = instance->getParameters();

        for (int slot = 0; slot < ForwardingSlots::numSlots; ++slot)
        {
            const auto index = saved->linkFor (slot, parameters.size());
            ForwardingParameter::linkSlot (forwarding, index != SavedSound::noLink ? parameters[index] : nullptr, slot);
        }
    }

    giveSavedStateToInstance (*saved);
}

void HostManager::giveSavedStateToInstance (const SavedSound& saved)
{
    juce::MemoryBlock block;

    if (saved.decodePluginState (block))
        forwarder.setStateInformation (block.getData(), (int) block.getSize());
}

void HostManager::askToScan (const std::shared_ptr<const SavedSound>& saved)
{
    if (askQuestion == nullptr)
        return;

    // The path is shown, so that nobody agrees to load a file unseen.
    const auto message = juce::String (scanQuestionMessage) + "\n\n" + saved->pluginFileOrIdentifier;
    juce::WeakReference<HostManager> self (this);

    askQuestion (scanQuestionTitle, message, [self, saved] (bool ok) {
        if (ok && self != nullptr)
            self->scanSavedPlugin (*saved);
    });
}

void HostManager::scanSavedPlugin (const SavedSound& saved)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    const auto& path = saved.pluginFileOrIdentifier;
    juce::OwnedArray<MPEPluginDescription> found;

    for (auto* format : formatManager.getFormats())
    {
        if (! SavedSound::isLoadablePluginFile (path, format->getName()) || ! format->fileMightContainThisPluginType (path))
            continue;

        if (knownPlugins.scanAndAddFile (path, found, *format))
            break;
    }

    if (found.isEmpty())
        return;

    {
        const juce::ScopedLock sl (lock);
        selected = *found.getLast();
    }

    setHostType (hostedPlugin, false);

    if (getHostType() == hostedPlugin)
        giveSavedStateToInstance (saved);
}
