#include "HostManager.h"

#include "foundation/events/MessageThread.h"
#include "foundation/platform/Platform.h"
#include "foundation/resources/ProductInfo.h"

#include <optional>

const char* const HostManager::supportContact = Zel::ProductLinks::supportAddress;

namespace
{
juce::AudioProcessorListener::ChangeDetails nonParameterChange()
{
    return juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true);
}

juce::AudioProcessor::WrapperType wrapperTypeForFormat (const juce::String& format)
{
    if (format.equalsIgnoreCase ("VST"))
        return juce::AudioProcessor::wrapperType_VST;

    if (format.equalsIgnoreCase ("VST3"))
        return juce::AudioProcessor::wrapperType_VST3;

    if (format.equalsIgnoreCase ("AudioUnit"))
        return juce::AudioProcessor::wrapperType_AudioUnit;

    return juce::AudioProcessor::wrapperType_Undefined;
}

/** Sets an atomic for a scope and puts the earlier value back afterwards. */
template <typename Value>
struct ScopedAtomic
{
    ScopedAtomic (std::atomic<Value>& a, Value value)
        : atomic (a)
        , previous (a.exchange (value))
    {
    }
    ~ScopedAtomic() { atomic = previous; }

    std::atomic<Value>& atomic;
    const Value previous;
};

/** Sets the flag for a scope and puts the earlier value back afterwards. */
struct ScopedFlag : ScopedAtomic<bool>
{
    explicit ScopedFlag (std::atomic<bool>& f) : ScopedAtomic (f, true) {}
};
} // namespace

HostManager::HostManager (juce::AudioProcessor& processorToTell,
                          Zel::Audio::ForwardingProcessor& forwarderToUse,
                          Zel::Audio::TestSynth& synth,
                          Zel::Audio::ParamHolder<juce::AudioParameterBool>& stateChange,
                          ForwardingSlots& slots,
                          const juce::File& knownPluginListFile)
    : processor (processorToTell)
    , forwarder (forwarderToUse)
    , testSynth (synth)
    , forwarding (slots)
    , knownPlugins (knownPluginListFile)
    , changeReport (processorToTell, *stateChange)
    , linker (slots, processorToTell, forwarderToUse)
    , savedSound (*this, knownPlugins, formatManager, forwarderToUse, linker)
{
    onInstanceInstalled.callback = [this] {
        changeReport.setCollectingOffThreadReports (true);
        linker.setCollectingOffThreadClaims (true);
    };

    // Runs under the forwarder's lock, before the old instance is deleted: links
    // learned from it are dropped, a waiting report is handed to a posted job.
    onInstanceRemoved.callback = [this] {
        changeReport.setCollectingOffThreadReports (false);
        linker.setCollectingOffThreadClaims (false);
        linker.dropPendingLinks();
        midiInput.clear();
    };

    forwarder.instanceInstalled.add (onInstanceInstalled);
    forwarder.instanceRemoved.add (onInstanceRemoved);

    formatManager.addFormat (new juce::VSTPluginFormat());
    formatManager.addFormat (new juce::VST3PluginFormat());

    setEditor (nullptr);
}

HostManager::~HostManager()
{
    // First, so that no timer runs while the rest goes (a host may destroy the
    // processor on a thread of its own).
    changeReport.setCollectingOffThreadReports (false);
    linker.setCollectingOffThreadClaims (false);
    closePluginWindow();

    // The instance outlives this object for a moment (the processor destroys the
    // forwarder afterwards): no report of it may reach this object any more.
    forwarder.removeListener (this);

    // Quietly: the processor is being destroyed and its host must not be called.
    linker.unlinkAll (false);
}

//==============================================================================
void HostManager::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    // An instrument being built, or waiting to be built again at this rate:
    // as if it took the MIDI in and gave nothing out.
    if (instrumentPending.load() || isInstanceRateStale())
    {
        audio.clear();
        midi.clear();
        return;
    }

    const auto numSamples = audio.getNumSamples();
    const auto lastChannel = juce::jmin (processor.getTotalNumOutputChannels(), audio.getNumChannels());

    for (int ch = processor.getTotalNumInputChannels(); ch < lastChannel; ++ch)
        audio.clear (ch, 0, numSamples);

    switch (hostType.load())
    {
        case HostType::internalSynth:
        {
            const juce::ScopedTryLock tl (synthLock);

            if (tl.isLocked())
                testSynth.renderNextBlock (audio, midi);
            else
                audio.clear();

            break;
        }

        case HostType::hostedPlugin:
            if (midi.isEmpty())
            {
                forwarder.processBlock (audio, midi);
            }
            else
            {
                // What the instrument reports while it takes in this MIDI may be the MIDI itself.
                midiInput.beginMidiPass();
                forwarder.processBlock (audio, midi);
                midiInput.endMidiPass();
            }
            break;

        case HostType::silence:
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

    preparedBlockSize = blockSize;
    preparedSampleRate = sampleRate;

    // JUCE's VST3 hosting prepares an instrument holding the message thread,
    // and the message thread takes the forwarder's lock as it swaps, links and
    // loads instruments: for a VST3 instrument a prepare from a host's thread
    // holds the message thread before that lock, so that neither waits for the
    // other. Any other is prepared without waiting for the message thread
    // (which may be the host's own, waiting for this prepare).
    if (! forwarder.prepareUnlessMessageThreadNeeded (sampleRate, blockSize))
    {
        const juce::MessageManagerLock messageThread;
        forwarder.prepareToPlay (sampleRate, blockSize);
    }

    // Written before the source is read, as the message thread installs an
    // instrument before it reads the rate: one of the two sees the other.
    postRebuildIfRateStale();
}

double HostManager::rateForNewSource() const
{
    // The rate prepared last; before the first prepare, the host's rate when it has told one.
    if (const auto prepared = preparedSampleRate.load(); prepared > 0.0)
        return prepared;

    return processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 44100.0;
}

bool HostManager::isInstanceRateStale() const noexcept
{
    // Only VST2 instruments ask for the rate while they are built and may keep
    // that answer; VST3 ones are told every rate through their set-up.
    const auto prepared = preparedSampleRate.load();
    return hostType.load() == HostType::hostedPlugin && instanceIsVst2.load() && prepared > 0.0
           && ! juce::approximatelyEqual (prepared, instanceSampleRate.load());
}

void HostManager::postRebuildIfRateStale()
{
    if (isInstanceRateStale() && Zel::canPostMessages())
        rebuildJob.triggerAsyncUpdate();
}

void HostManager::rebuildInstanceAtPreparedRate()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    if (! forwarder.hasInstance() || ! isInstanceRateStale())
        return;

    // The instance's part of the project, as the host would save it, read back
    // after the instance is gone: the load builds it again at the prepared rate.
    const juce::ScopedValueSetter<bool> asProjectState (reflectingPresetFile, false);
    const ScopedFlag rebuilding (instrumentPending);
    Zel::Serializing::TreeSaver saver ("hostManager");
    reflect (saver);

    {
        const ScopedFlag loadingFlag (stateLoading);
        setHostType (HostType::silence, false);
    }

    Zel::Serializing::TreeLoader loader (saver.tree);
    reflect (loader);
}

void HostManager::setNonRealtime (bool isNonRealtime) noexcept
{
    // The forwarder only stores the flag and hands it over in its next block.
    if (hostType.load() == HostType::hostedPlugin)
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

    if (identifier == savedSound.getIdentifierString())
        return false;

    savedSound.setIdentifierString (identifier);
    selected = *chosen;
    return true;
}

void HostManager::setSelectedDescription (const MPEPluginDescription& description)
{
    const juce::ScopedLock sl (lock);
    selected = description;
}

MPEPluginDescription HostManager::getSelectedDescription() const
{
    const juce::ScopedLock sl (lock);
    return selected;
}

juce::String HostManager::getIdentifierString() const
{
    const juce::ScopedLock sl (lock);
    return savedSound.getIdentifierString();
}

void HostManager::setOnSourceChanged (std::function<void()> callback)
{
    onSourceChanged = std::move (callback);
}

void HostManager::setHostType (HostType type, bool fromMenu)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // A swap to a hosted instrument takes the MIDI in, and gives nothing out,
    // until the instrument plays.
    std::optional<ScopedFlag> pending;

    if (type == HostType::hostedPlugin)
        pending.emplace (instrumentPending);

    closePluginWindow();

    if (! stateLoading)
        audioProcessorChanged (&processor, nonParameterChange());

    linker.unlinkAll (true);

    // Silence from the next block on; a block already rendering the synthesiser
    // holds synthLock, which any prepare below waits for.
    hostType = HostType::silence;

    forwarder.setInstance (nullptr, this);

    // Learned links still waiting for the message thread belong to the old instance.
    linker.dropPendingLinks();

    auto installed = true;

    if (type == HostType::internalSynth)
    {
        const juce::ScopedLock sl (synthLock);
        testSynth.prepare (2, rateForNewSource(), preparedBlockSize.load());
    }
    else if (type == HostType::hostedPlugin)
    {
        installed = createPluginInstance (fromMenu);

        if (installed)
        {
            midiInput.scan (*forwarder.getInstance());
            linker.linkAutomatableParameters();
        }
    }

    // An instrument that cannot be created leaves silence.
    if (installed)
        hostType = type;

    // A prepare at another rate while the instrument was being built found no
    // instrument to build again: it is read here, after the instrument plays.
    postRebuildIfRateStale();

    if (onSourceChanged != nullptr)
        onSourceChanged();
}

bool HostManager::createPluginInstance (bool fromMenu)
{
    const auto description = getSelectedDescription();

    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapperTypeForFormat (description.pluginFormatName));
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    if (auto* pluginFormat = findFormatFor (description, error))
    {
        // A later prepare at another rate builds it again.
        const auto rate = rateForNewSource();
        instanceSampleRate = rate;
        instanceIsVst2 = dynamic_cast<juce::VSTPluginFormat*> (pluginFormat) != nullptr;
        instance = pluginFormat->createInstanceFromDescription (description, rate, preparedBlockSize.load(), error);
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

        alert (TRANS ("Couldn't create plugin"), error);

        return false;
    }

    forwarder.setInstance (std::move (instance), this);

    if (isEditorShowing() && windowLastOpen)
        postOpenPluginWindow();

    showGuideOnNextOpen = fromMenu;
    return true;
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
bool HostManager::isOwnStateWork() const noexcept
{
    return stateLoading.load() || savingThread.load() == juce::Thread::getCurrentThreadId();
}

void HostManager::reportChange (const ChangeDetails& details)
{
    if (! isOwnStateWork())
        audioProcessorChanged (&processor, details);
}

void HostManager::audioProcessorChanged (juce::AudioProcessor* source, const ChangeDetails& details)
{
    if (! isOwnStateWork())
        changeReport.report (source, details);
}

void HostManager::audioProcessorParameterChanged (juce::AudioProcessor* source, int parameterIndex, float)
{
    if (isOwnStateWork())
        return;

    // Playing into the instrument changes nothing of the project and is no control to learn.
    if (midiInput.standsForMidiInput (source, parameterIndex))
        return;

    // A change of a parameter that no slot carries is a change of the project.
    if (linker.parameterChanged (parameterIndex) == ParameterLinker::Change::unlinkedChange)
        audioProcessorChanged (source, ChangeDetails().withParameterInfoChanged (true));
}

//==============================================================================
void HostManager::setPluginWindowFactory (PluginWindowFactory factory)
{
    windowFactory = std::move (factory);
}

void HostManager::setEditor (juce::Component* newEditor)
{
    editor = newEditor;
    editorRef = newEditor;

    if (isEditorShowing() && windowLastOpen && pluginWindow == nullptr)
        postOpenPluginWindow();
}

bool HostManager::isEditorShowing() const
{
    // Only the plug-in's editor registers itself here.
    auto* e = editorRef.get();
    return e != nullptr && e->isShowing();
}

void HostManager::closePluginWindowUnlessKept()
{
    if (! keepWindow)
        closePluginWindow();
}

void HostManager::bringPluginWindowToFront()
{
    if (pluginWindow != nullptr)
        pluginWindow->toFront (false);
}

void HostManager::postOpenPluginWindow()
{
    if (Zel::canPostMessages())
        openWindowJob.triggerAsyncUpdate();
}

std::optional<bool> HostManager::isEditorInFront() const
{
    if (! isEditorShowing())
        return false;

    auto* peer = editorRef->getPeer();

    if (peer == nullptr)
        return false;

    return Zel::Platform::isForegroundWindowHolding (peer->getNativeHandle());
}

void HostManager::bringEditorToFront (bool withFocus)
{
    if (isEditorShowing())
        editorRef->toFront (withFocus);
}

void HostManager::openPluginWindow()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    if (hostType.load() != HostType::hostedPlugin || windowFactory == nullptr)
        return;

    auto* instance = forwarder.getInstance();

    if (instance == nullptr)
        return;

    PluginWindowSetup setup { *instance,
                              &savedWindowPosition,
                              &windowLastOpen,
                              &keepWindow,
                              &forwarding,
                              [this] { return isEditorShowing(); },
                              [this] { return isEditorInFront(); },
                              [this] { bringEditorToFront (false); },
                              [this] { pluginWindowClosed(); },
                              showGuideOnNextOpen };

    // The old window goes first: it holds the instance's editor, which the
    // instance would otherwise hand to the new window too.
    closePluginWindow();

    auto window = windowFactory (setup);

    if (window == nullptr)
        return;

    pluginWindow = std::move (window);
    pluginWindow->addComponentListener (this);
    showGuideOnNextOpen = false;
}

void HostManager::pluginWindowClosed()
{
    bringEditorToFront (true);
    closePluginWindow();
    reportChange (nonParameterChange());
}

void HostManager::closePluginWindow()
{
    // Emptied first, so that nothing reached during the deletion finds it.
    if (auto window = std::move (pluginWindow))
        window->removeComponentListener (this);
}

void HostManager::componentMovedOrResized (juce::Component&, bool wasMoved, bool)
{
    if (wasMoved)
        savedWindowPosition = pluginWindow != nullptr ? pluginWindow->getScreenPosition() : juce::Point<int>();
}

//==============================================================================
void HostManager::setQuestionFunction (HostManagerState::QuestionFunction askQuestion)
{
    savedSound.setQuestionFunction (std::move (askQuestion));
}

void HostManager::setAlertFunction (AlertFunction newShowAlert)
{
    showAlert = std::move (newShowAlert);
    showPendingAlert();
}

void HostManager::showPendingAlert()
{
    if (showAlert == nullptr || pendingAlert.title.isEmpty())
        return;

    // Kept until the musician has dismissed it: an editor closed (or made
    // anew, as some wrappers do) before that shows it again.
    juce::WeakReference<HostManager> self (this);

    showAlert (pendingAlert.title, pendingAlert.message, [self, number = pendingAlert.number] {
        if (self != nullptr && self->pendingAlert.number == number)
            self->pendingAlert = {};
    });
}

void HostManager::reflect (Zel::Reflector& r)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    const juce::ScopedLock sl (lock);

    // A load's own changes are none of the project, whichever thread reports
    // them. A save only asks the instrument for its state: what it reports
    // on this thread meanwhile is the asking, while a knob turned in its
    // window or a change it makes on its own thread is still an edit.
    std::optional<ScopedFlag> loadingFlag;
    std::optional<ScopedAtomic<juce::Thread::ThreadID>> savingOnThisThread;

    if (r.isLoading())
        loadingFlag.emplace (stateLoading);
    else
        savingOnThisThread.emplace (savingThread, juce::Thread::getCurrentThreadId());

    // Window placement belongs to the project, never to a sound preset file.
    if (! reflectingPresetFile)
    {
        Zel::reflect (r, "savedPluginWindowPosX", savedWindowPosition.x);
        Zel::reflect (r, "savedPluginWindowPosY", savedWindowPosition.y);
        Zel::reflect (r, "hostedPluginWindowLastOpenState", windowLastOpen);
    }

    const HostManagerState::Source current { selected, hostType.load() };

    if (r.isLoading())
    {
        // An instrument that the load builds plays once the load has given it
        // its saved state and links (restoreSource marks it pending).
        const auto pendingBefore = instrumentPending.load();
        savedSound.load (r, current);
        instrumentPending = pendingBefore;
    }
    else
    {
        savedSound.save (r, current);
    }
}

HostType HostManager::restoreSource (const MPEPluginDescription& description, HostType type)
{
    if (type == HostType::hostedPlugin)
        instrumentPending = true;

    setSelectedDescription (description);
    setHostType (type, false);
    return hostType.load();
}

void HostManager::restoredSourceReady()
{
    // A load lifts the mark itself as it ends; this restore has no load around it.
    instrumentPending = false;
}

void HostManager::scanQuestionAsked()
{
    windowLastOpen = false;
}

void HostManager::alert (const juce::String& title, const juce::String& message)
{
    pendingAlert = { title, message, ++alertsRaised };
    showPendingAlert();
}
