#pragma once

#include "CustomKnownPluginList.h"
#include "ForwardingParameter.h"
#include "ForwardingSlots.h"
#include "HostManagerState.h"
#include "HostType.h"
#include "MidiInputParameters.h"
#include "ParameterLinker.h"
#include "SavedSound.h"
#include "foundation/audio/DebouncedChangeReport.h"
#include "foundation/audio/ForwardingProcessor.h"
#include "foundation/audio/ParamList.h"
#include "foundation/audio/TestSynth.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

/** Decides what sounds the chords: silence, the internal test synthesiser or
    a hosted VST2/VST3 instrument held by the forwarding processor. Renders the
    chosen source on the audio thread without ever waiting, swaps sources on
    the message thread, and owns the parts that do the rest: the parameter
    linker (forwarding parameters and learning), the saved sound (save,
    restore, scan question) and the debounced report that tells the host about
    changes that are not parameters by toggling the "dummy" parameter. Changes
    of the instrument's parameters that stand for the MIDI played into it are
    neither reported nor learned.

    Threads: processBlock on the audio thread; prepareToPlay and setNonRealtime
    on whatever thread the host uses; the reports from the hosted instance
    (audioProcessorChanged, audioProcessorParameterChanged) on any thread,
    where they only use atomics. Everything else runs on the message thread.
*/
class HostManager : public juce::AudioProcessorListener,
                    public juce::ComponentListener,
                    private HostManagerState::Listener
{
public:
    using ChangeDetails = juce::AudioProcessorListener::ChangeDetails;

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

    /** The processor's prepare: the test synthesiser, then the forwarder. A
        hosted VST2 instrument built at another rate stays silent, MIDI
        included, until the message thread has built it again at this one
        (with its state and links), since many keep the rate they were built
        with; so does one that the message thread was installing meanwhile.
        From another thread it waits for the message thread to be free
        only for a hosted VST3 instrument, as JUCE's VST3 hosting does.
    */
    void prepareToPlay (double sampleRate, int blockSize);

    /** Passed on to a hosted instance only. Lock-free, so hosts may call it from any thread. */
    void setNonRealtime (bool isNonRealtime) noexcept;

    //==============================================================================
    /** The current sound source. Any thread. */
    HostType getHostType() const noexcept { return hostType.load(); }

    /** Message thread. Swaps the sound source: ends at the requested type, or
        at silence when a hosted instrument cannot be created (an alert says why).
        fromMenu: the user picked an instrument's "- Init" entry.
    */
    void setHostType (HostType type, bool fromMenu);

    /** Message thread. Chooses the known instrument with this identifier string
        (createIdentifierString), so that a list re-read meanwhile cannot shift
        the choice. True when the choice changed; an unknown identifier changes nothing.
    */
    bool selectKnownPlugin (const juce::String& identifier);

    /** Message thread. Makes this description the instrument that the next
        setHostType (HostType::hostedPlugin) creates, without looking it up.
    */
    void setSelectedDescription (const MPEPluginDescription& description);

    /** The instrument to host (kept after a failed creation). Any thread. */
    MPEPluginDescription getSelectedDescription() const;

    /** The identifier of the sound as last saved, loaded or selected. Any
        thread (the sound-preset refresh thread reads it).
    */
    juce::String getIdentifierString() const;

    /** The instruments the scanner found; read by the sound menu and the preset lists. */
    CustomKnownPluginList& getKnownPlugins() noexcept { return knownPlugins; }

    /** Message thread: called at the end of every setHostType, whether it
        installed the new sound source (which must learn the pitch-bend range
        again) or ended in silence: the saved sound has changed either way,
        also when the host is not told (during a load, an offline render or
        while suspended). May be empty.
    */
    void setOnSourceChanged (std::function<void()> callback);

    //==============================================================================
    /** Message thread: a change of this plug-in's own non-parameter state
        (chords, switches, the hosted window), reported to the host debounced.
        Nothing is reported while a state loads.
    */
    void reportChange (const ChangeDetails& details);

    /** True while the sound's part of a state or preset is read or written:
        no change reports, no link learning. Any thread.
    */
    bool isStateLoading() const noexcept { return stateLoading.load(); }

    //==============================================================================
    /** What the hosted instrument's window is built with. The pointers lead
        into this host manager, which owns the window and outlives it.
    */
    struct PluginWindowSetup
    {
        juce::AudioProcessor& instance; ///< the hosted instance, owned by the forwarder
        juce::Point<int>* position;     ///< where the window opens (screen, top-left)
        bool* windowLastOpen;           ///< set when it opens; cleared when the user closes it
        bool* keepWindow;               ///< it stays while the editor is closed; cleared on close
        ForwardingSlots* forwarding;    ///< for the parameter-linking window
        std::function<bool()> isEditorShowing;
        std::function<std::optional<bool>()> isEditorInFront; ///< the window in front holds the plug-in's editor (none: cannot tell yet)
        std::function<void()> onFocusGained; ///< brings the plug-in's editor forward without focus
        std::function<void()> onClose;       ///< deletes the window and reports the change; safe as the window's last act
        bool showGuide;                      ///< show the MPE set-up guide right after opening
    };

    /** Builds the hosted instrument's window (message thread); may return null. */
    using PluginWindowFactory = std::function<std::unique_ptr<juce::DocumentWindow> (const PluginWindowSetup&)>;

    /** Installs the window that openPluginWindow builds. Until one is
        installed no window ever opens.
    */
    void setPluginWindowFactory (PluginWindowFactory factory);

    /** Stores the editor (null when it goes away) and, when it is showing and
        the window was open last time, posts openPluginWindow.
    */
    void setEditor (juce::Component* newEditor);

    /** True when the registered editor is alive and showing on screen. */
    bool isEditorShowing() const;

    /** The editor was hidden or is going away: the hosted window closes with
        it, unless it was opened to stay (keepWindow).
    */
    void closePluginWindowUnlessKept();

    /** Brings an open hosted window to the front without taking the keyboard focus. */
    void bringPluginWindowToFront();

    /** Opens the hosted instrument's window (only with a hosted instance). */
    void openPluginWindow();

    /** The open window, or null; valid until the next swap or close. */
    juce::DocumentWindow* getPluginWindow() const noexcept { return pluginWindow.get(); }

    /** Deletes the window, if open, without the close button's consequences. */
    void closePluginWindow();

    /** The window stays open while the editor is closed (Shift on the menu's switch). */
    bool getKeepWindow() const noexcept { return keepWindow; }
    void setKeepWindow (bool shouldKeep) noexcept { keepWindow = shouldKeep; }

    /** Screen position of the window's top-left corner; x below 0: not chosen yet. */
    juce::Point<int> getSavedWindowPosition() const noexcept { return savedWindowPosition; }
    void setSavedWindowPosition (juce::Point<int> position) noexcept { savedWindowPosition = position; }

    /** Whether the window was open when last seen; it reopens with the editor. */
    bool isWindowLastOpen() const noexcept { return windowLastOpen; }
    void setWindowLastOpen (bool wasOpen) noexcept { windowLastOpen = wasOpen; }

    //==============================================================================
    /** Set by the sound preset before every reflect: true for preset files,
        false for the host-saved state (which alone carries the window keys).
    */
    void setReflectingPresetFile (bool asPresetFile) noexcept { reflectingPresetFile = asPresetFile; }

    /** The sound's part of a saved state or sound preset ("hostManager"), saved
        or loaded by the reflector's direction. Message thread; holds the lock,
        with the state-loading flag set, for the whole run.
    */
    void reflect (Zel::Reflector& r);

    /** Where the scan question is asked: the open editor's alert (tests
        answer without windows). Null while no editor is open: a question
        raised meanwhile, or closed with an editor before it was answered,
        waits and is asked when the next function is set.
    */
    void setQuestionFunction (HostManagerState::QuestionFunction askQuestion);

    /** Shows an alert; seen is to be called once the musician has dismissed it. */
    using AlertFunction = std::function<void (const juce::String& title, const juce::String& message, std::function<void()> seen)>;

    /** Where the alert shown when an instrument cannot be created goes: the
        open editor's alert (tests see alerts without windows). Null while no
        editor is open: the last alert raised meanwhile, or closed with an
        editor before it was dismissed, waits and is shown when the next
        function is set. Message thread.
    */
    void setAlertFunction (AlertFunction showAlert);

    /** The support contact named when a plug-in file cannot be found. */
    static const char* const supportContact;

    //==============================================================================
    void audioProcessorParameterChanged (juce::AudioProcessor* source, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor* source, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override {}
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override {}

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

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

    // HostManagerState::Listener
    HostType restoreSource (const MPEPluginDescription& description, HostType type) override;
    void restoredSourceReady() override;
    void scanQuestionAsked() override;
    void alert (const juce::String& title, const juce::String& message) override;

    bool createPluginInstance (bool fromMenu);
    double rateForNewSource() const;
    bool isInstanceRateStale() const noexcept;
    void postRebuildIfRateStale();
    void rebuildInstanceAtPreparedRate();
    juce::AudioPluginFormat* findFormatFor (const juce::PluginDescription&, juce::String& error) const;
    void postOpenPluginWindow();
    void bringEditorToFront (bool withFocus);

    /** Whether the window in front is the one that holds the plug-in's editor;
        none while the system cannot tell. False without an editor on screen.
    */
    std::optional<bool> isEditorInFront() const;

    /** The window's close: the editor comes to the front, the window goes, the
        host hears of it. A member, not the closure's body: the window may call
        its stored function as its last act, and deleting the window frees the
        closure, so nothing may be read from it afterwards.
    */
    void pluginWindowClosed();

    juce::AudioProcessor& processor;
    Zel::Audio::ForwardingProcessor& forwarder;
    Zel::Audio::TestSynth& testSynth;
    ForwardingSlots& forwarding;

    /** Guards selected and the identifier of the saved sound. */
    juce::CriticalSection lock;
    MPEPluginDescription selected;
    CustomKnownPluginList knownPlugins;
    juce::AudioPluginFormatManager formatManager; // VST2, then VST3: the only formats hosted

    std::atomic<HostType> hostType { HostType::internalSynth };
    std::atomic<bool> stateLoading { false };

    // The thread saving the state: what the instrument reports on it, asked
    // for its state, is no change; a change from elsewhere meanwhile is.
    std::atomic<juce::Thread::ThreadID> savingThread { nullptr };
    bool isOwnStateWork() const noexcept;

    bool reflectingPresetFile = true;

    // The rate (0 before the first prepare) and block size that the forwarder
    // was last prepared with: written by prepare, read on the message thread.
    std::atomic<double> preparedSampleRate { 0.0 };
    std::atomic<int> preparedBlockSize { 2048 };

    // The rate the hosted instance was built with and whether it is a VST2 one
    // (written on the message thread before the instance plays, read by
    // prepare and the audio thread).
    std::atomic<double> instanceSampleRate { 0.0 };
    std::atomic<bool> instanceIsVst2 { false };

    // Set while the message thread builds a hosted instrument and, in a load or
    // a rebuild, until it holds its saved state and links: the blocks take the
    // MIDI in and give nothing out, rather than pass the chords on (as silence
    // does) or play the instrument's default sound.
    std::atomic<bool> instrumentPending { false };

    // Held by whoever prepares the test synthesiser; the audio thread only tries it.
    juce::CriticalSection synthLock;

    std::function<void()> onSourceChanged;
    AlertFunction showAlert;

    /** The last alert raised and not yet dismissed: title, message and a number told apart from earlier ones. */
    struct PendingAlert
    {
        juce::String title, message;
        int number = 0;
    };

    void showPendingAlert();

    PendingAlert pendingAlert;
    int alertsRaised = 0;

    // The editor and the hosted window.
    juce::Component* editor = nullptr;
    juce::WeakReference<juce::Component> editorRef;
    juce::Point<int> savedWindowPosition { -1, 200 };
    bool windowLastOpen = true;
    bool keepWindow = false;
    bool showGuideOnNextOpen = true;
    PluginWindowFactory windowFactory;
    std::unique_ptr<juce::DocumentWindow> pluginWindow;
    AsyncJob openWindowJob { [this] { openPluginWindow(); } };
    AsyncJob rebuildJob { [this] { rebuildInstanceAtPreparedRate(); } };

    // The parts.
    Zel::Audio::DebouncedChangeReport changeReport;
    MidiInputParameters midiInput;
    ParameterLinker linker;
    HostManagerState savedSound;

    // Reports from a hosted instance's own threads are collected while it is installed.
    Zel::Events::ScopedCallback onInstanceInstalled, onInstanceRemoved;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HostManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostManager)
};
