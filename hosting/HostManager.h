#pragma once

#include "CustomKnownPluginList.h"
#include "ForwardingParameter.h"
#include "SavedSound.h"
#include "hosting/ForwardingSlots.h"
#include "foundation/audio/ForwardingProcessor.h"
#include "foundation/audio/ParamList.h"
#include "foundation/audio/TestSynth.h"

#include <atomic>
#include <functional>

/** Decides what sounds the chords: silence (host type 1), the internal test
    synthesiser (2) or a hosted VST2/VST3 instrument (3) held by the forwarding
    processor. Renders the chosen source on the audio thread without ever
    waiting, swaps sources on the message thread, links the hosted instrument's
    parameters to the 32 forwarding parameters, learns links from moved
    controls, and tells the host, debounced, about changes that are not
    parameters by toggling the "dummy" parameter.

    Threads: processBlock on the audio thread; the reports from the hosted
    instance (audioProcessorChanged, audioProcessorParameterChanged) on any
    thread. Off the message thread they only store atomics, which a message-
    thread timer collects while an instance is installed: posting a message
    from there would allocate and take the message queue's lock. On the
    message thread they post at once. Everything else runs on the message thread.
*/
class HostManager : public juce::AudioProcessorListener,
                    public juce::ComponentListener
{
public:
    enum HostType
    {
        silence = 1,
        internalSynth = 2,
        hostedPlugin = 3
    };

    /** forwarder, testSynth, the "dummy" holder and the slots belong to the
        processor, which destroys this host manager before them. The list file
        is JUCE's resolution of the scanner's options unless one is given.
    */
    HostManager (juce::AudioProcessor& processor,
                 Zel::Audio::ForwardingProcessor& forwarder,
                 Zel::Audio::TestSynth& testSynth,
                 Zel::Audio::ParamHolder<juce::AudioParameterBool>& stateChangeParameter,
                 ForwardingSlots& forwarding,
                 const juce::File& knownPluginListFile = {});
    ~HostManager() override;

    //==============================================================================
    /** Audio thread: renders the sound source into the buffer. Never waits:
        a source that another thread is swapping or preparing renders silence.
    */
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi);

    /** The processor's prepare: the test synthesiser, then the forwarder. */
    void prepareToPlay (double sampleRate, int blockSize);

    /** Passed on to a hosted instance only. Lock-free, so hosts may call it from any thread. */
    void setNonRealtime (bool isNonRealtime) noexcept;

    //==============================================================================
    /** Message thread. Chooses the known instrument with this identifier string
        (createIdentifierString), so that a list re-read meanwhile cannot shift
        the choice. True when the choice changed; an unknown identifier changes nothing.
    */
    bool selectKnownPlugin (const juce::String& identifier);

    /** Message thread. Swaps the sound source: ends at the requested type, or
        at silence when a hosted instrument cannot be created.
        fromMenu: the user picked an instrument's "- Init" entry.
    */
    void setHostType (int type, bool fromMenu);

    int getHostType() const noexcept { return hostType.load(); }

    /** Message thread: called after setHostType has installed a new sound source
        (which must learn the pitch-bend range again). May be empty.
    */
    std::function<void()> onSourceInstalled;

    /** Message thread: a change of this plug-in's own non-parameter state (chords, switches). */
    void reportChange (const juce::AudioProcessorListener::ChangeDetails& details);

    //==============================================================================
    // The hosted window and the editor. Until they exist these do nothing:
    // no editor is ever showing and no window opens.

    /** Stores the editor (null when it goes away); reopens the window when due. */
    void setEditor (juce::Component* newEditor);

    /** True when the registered editor is alive, is this processor's editor
        (a "VeltroChordsEditor") and is showing on screen.
    */
    bool isEditorShowing() const;

    /** The editor was hidden or is going away: the hosted window closes with
        it, unless it was opened to stay (keepWindow).
    */
    void closePluginWindowUnlessKept();

    /** Brings an open hosted window to the front without taking the keyboard focus. */
    void bringPluginWindowToFront();

    /** Opens the hosted instrument's window (only with a hosted instance). */
    void openPluginWindow();

    //==============================================================================
    void audioProcessorParameterChanged (juce::AudioProcessor* source, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor* source, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override {}
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override {}

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    //==============================================================================
    /** The sound's part of a saved state or sound preset ("hostManager"), saved
        or loaded by the reflector's direction. Message thread; holds lock, with
        stateLoading set, for the whole run.

        Saving asks the hosted instance for its state directly, without the
        forwarder's lock, so the audio thread keeps rendering meanwhile. Loading
        reads every value into a fresh SavedSound and checks it; a saved
        instrument missing from the known-plug-in list is offered for scanning
        through askQuestion and restored later with the values read here.
    */
    void reflect (Zel::Reflector& r);

    /** Scans the saved plug-in file (only one that the format itself loads, see
        SavedSound::isLoadablePluginFile), selects what it finds, hosts it and
        gives it the saved state. Run when the scan question is answered with OK.
    */
    void scanSavedPlugin (const SavedSound& saved);

    /** Asks an OK/Cancel question and calls answer (true for OK) later, or never.
        Replaceable so that tests answer without windows. Message thread.
    */
    std::function<void (const juce::String& title, const juce::String& message,
                        std::function<void (bool ok)> answer)>
        askQuestion;

    static const char* const scanQuestionTitle;
    static const char* const scanQuestionMessage;

    //==============================================================================
    /** Shows an alert; replaceable so that tests see alerts without windows. Message thread. */
    std::function<void (const juce::String& title, const juce::String& message)> showAlert;

    /** The support contact named when a plug-in file cannot be found. */
    static const char* const supportContact;

    /** Screen position of the hosted window's top-left corner; x below 0: not chosen yet. */
    juce::Point<int> savedWindowPosition { -1, 200 };

    /** The instrument to host (kept after a failed creation). Guarded by lock. */
    MPEPluginDescription selected;

    /** The instruments the scanner found; read by the sound menu and the preset lists. */
    CustomKnownPluginList knownPlugins;

    /** Set by the sound preset before every reflect: true for preset files. */
    bool reflectingPresetFile = true;

    /** VST2, then VST3: the only formats hosted. */
    juce::AudioPluginFormatManager formatManager;

    /** The saved form's strings (written and read by the saved form of this part). */
    juce::String identifierString, pluginState, pluginFileOrIdentifier;

    /** The hosted window was open when last seen (it reopens with the editor). */
    bool windowLastOpen = true;

    /** The hosted window stays open while the editor is closed. */
    bool keepWindow = false;

    /** Guards identifierString and selected. */
    juce::CriticalSection lock;

    /** True while a state is read or written: no reports, no learning. */
    std::atomic<bool> stateLoading { false };

    /** The next hosted window to open shows the MPE set-up guide at once. */
    bool showGuideOnNextOpen = true;

private:
    /** A pre-allocated message to the message thread, cancelled with its owner. */
    struct AsyncJob : public juce::AsyncUpdater
    {
        explicit AsyncJob (std::function<void()> f)
            : job (std::move (f))
        {
        }
        ~AsyncJob() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { job(); }
        std::function<void()> job;
    };

    bool createPluginInstance (bool fromMenu);
    juce::AudioPluginFormat* findFormatFor (const juce::PluginDescription&, juce::String& error) const;
    void linkAutomatableParameters();
    void unlinkAll (bool tellHost);
    void runReport();
    void runLearning();
    void closePluginWindow();
    bool canPost() const;

    /** Runs the job now-ish: posted when on the message thread, else left for the poll. */
    bool requestJob (AsyncJob& job, std::atomic<bool>& pending);
    void runPendingJobs();
    static int toMask (const ChangeDetails& details);
    static ChangeDetails fromMask (int mask);

    juce::Component* editor = nullptr;
    juce::WeakReference<juce::Component> editorRef;

    juce::AudioProcessor& processor;
    Zel::Audio::ParamHolder<juce::AudioParameterBool>& stateChangeParameter;
    ForwardingSlots& forwarding;
    Zel::Audio::ForwardingProcessor& forwarder;
    Zel::Audio::TestSynth& testSynth;

    std::atomic<int> hostType { internalSynth };
    std::atomic<bool> reportArmed { true };
    std::atomic<int> pendingDetails { 0 };
    std::array<std::atomic<int>, ForwardingSlots::numSlots> pendingLearn;

    // The rate and block size that the forwarder was last prepared with.
    double preparedSampleRate = 44100.0;
    int preparedBlockSize = 2048;

    // Held by whoever prepares the test synthesiser; the audio thread only tries it.
    juce::CriticalSection synthLock;

    std::atomic<bool> reportPending { false }, learnPending { false };
    std::atomic<bool> pollRunning { false };

    AsyncJob reportJob { [this] { if (reportPending.exchange (false)) runReport(); } };
    AsyncJob learnJob { [this] { if (learnPending.exchange (false)) runLearning(); } };
    AsyncJob openWindowJob { [this] { openPluginWindow(); } };

    /** Collects reports made off the message thread; runs while an instance is installed. */
    struct PollTimer : public juce::Timer
    {
        explicit PollTimer (HostManager& o)
            : owner (o)
        {
        }
        void timerCallback() override { owner.runPendingJobs(); }
        HostManager& owner;
    };

    PollTimer pollTimer { *this };
    Zel::Events::ScopedCallback onInstanceInstalled, onInstanceRemoved;

    void loadSavedSound (const std::shared_ptr<const SavedSound>& saved);
    void askToScan (const std::shared_ptr<const SavedSound>& saved);
    void giveSavedStateToInstance (const SavedSound& saved);

    JUCE_DECLARE_WEAK_REFERENCEABLE (HostManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostManager)
};
