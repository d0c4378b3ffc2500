#pragma once

#include "PresetMenu.h"
#include "PresetMenuServices.h"
#include "foundation/events/SharedTimer.h"
#include "foundation/presets/Base.h"
#include "gui/toolkit/ArrowedComboBoxLnF.h"
#include "gui/toolkit/CallbackSwitch.h"
#include "gui/toolkit/OwnedAlert.h"

#include <atomic>
#include <memory>

class ProcessorState;

namespace VC
{

/** What the chord-preset strip and the sound-preset strip share: a combo box
    between a previous and a next hit area, a command menu on a right click, and
    two preset lists kept in the processor state, of which the strip shows one
    while its own thread rebuilds the other; the message thread swaps them.

    The refresh state moves by compare-and-exchange only:
    idle (1) -> requested (2, anyone may ask again at any time) -> rebuilding
    (3, the thread took the request) -> rebuilt (4, the thread finished the pass
    that was asked for) -> idle (1, the message thread swapped). A request made
    while rebuilding or before the swap sends the state back to 2: the pass in
    hand is dropped and the inactive list is rebuilt again, so no request is
    lost and no stale list is swapped in.

    The thread is never killed: it is told to stop, woken and waited for, and it
    asks whether to stop between files. Everything else runs on the message thread.
*/
class PresetSelectionBase : public juce::Component,
                            private juce::AsyncUpdater,
                            private juce::Thread
{
public:
    /** Values of the refresh state kept in the processor state. */
    enum RefreshState
    {
        neverRefreshed = 0,
        idle = 1,
        requested = 2,
        rebuilding = 3,
        rebuilt = 4
    };

    /** Shown keys that are not list keys. */
    static constexpr int keyNotListed = -4;
    static constexpr int keyNotShownYet = -5;

    /** A pasted state larger than this is refused before anything is decoded (bytes). */
    static constexpr size_t maxPastedStateBytes = (size_t) 256 * 1024 * 1024;

    /** A command item: shown in the command menu and at the end of the combo's list. */
    struct Command
    {
        juce::String text;
        bool enabled = true;
        bool separatorBefore = false;
        std::function<void()> run;
    };

    ~PresetSelectionBase() override;

    /** Asks for the inactive list to be rebuilt and swapped in. */
    void requestRefresh();

    /** Shows the active list with its selection and sets the help texts. */
    virtual void showActiveList() = 0;

    /** The combo's change callback: loads the chosen entry, or only restores the display. */
    virtual void selectMenuItem() = 0;

    /** Steps to the previous or next preset entry, wrapping around; the entry
        loads when the combo reports the change.
    */
    void stepPrevious();
    void stepNext();

    /** Copies the whole plug-in state to the clipboard as base64 text. */
    void copyPluginState();

    /** Loads a plug-in state from the clipboard; text that is not a checked
        state block changes nothing.
    */
    void pastePluginState();

    VC::PresetMenu& getComboBox() noexcept { return *combo; }
    const juce::PopupMenu& getCommandMenu() const noexcept { return commandMenu; }
    int getShownKey() const noexcept { return shownKey; }
    int getTopItemCount() const noexcept { return topItemCount; }
    int getRefreshState() const noexcept { return refreshState.load(); }

    /** The dialogs, alerts, clipboard and program starts this strip uses. */
    PresetMenuServices& getServices() noexcept { return services; }

    //==============================================================================
    /** A right click on the combo shows the command menu. */
    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;

protected:
    /** The strip's own look-and-feel and combo box come from the subclass. */
    PresetSelectionBase (const juce::String& threadName,
                         ProcessorState& state,
                         Zel::Presets::Base& preset,
                         std::atomic<int>& refreshState,
                         bool& firstListActive,
                         std::unique_ptr<ArrowedComboBoxLnF> lookAndFeel,
                         std::unique_ptr<VC::PresetMenu> comboBox);

    /** The last step of a subclass's construction: shows the lists at once when
        a refresh already completed for this processor, else shows the commands
        and the preset's name and asks for one.
    */
    void start();

    /** The first step of a subclass's destruction: ends the refresh thread and
        any pending update, so that nothing calls into the subclass afterwards.
    */
    void stop();

    //==============================================================================
    // What differs between the strips.

    /** Refresh thread: rebuilds the list not shown; shouldStop ends the pass early. */
    virtual void refreshInactiveList (const std::function<bool()>& shouldStop) = 0;

    /** Refresh thread: false while the list cannot be rebuilt yet (the thread
        then asks again every 59 ms or so, still ready to stop).
    */
    virtual bool isReadyToRefresh() { return true; }

    /** The preset entries, at the top of the combo's list. */
    virtual void addListItems (juce::PopupMenu& root) = 0;

    /** The command items, in order. */
    virtual std::vector<Command> getCommands() = 0;

    /** The combo's text while the shown key is -4 (unlisted true) or -5. */
    virtual juce::String getShownName (bool unlisted) = 0;

    /** Before every posted update: makes the folders the strip saves into. */
    virtual void prepareFolders() {}

    /** Right after a swap, with the new active list shown. */
    virtual void listSwapped() {}

    //==============================================================================
    /** Which of the two lists is shown; only the message thread flips it. */
    bool isFirstListActive() const noexcept { return firstListActive; }

    /** Rebuilds the command menu and the combo's list, then the shown name. */
    void buildMenu();
    void buildCommandMenu();
    void updateShownName();

    /** Places the previous area, the combo and the next area side by side from
        the left over the full height (fractions of the width), and sets the
        look-and-feel's font height from the strip's height.
    */
    void layOut (float sideFraction, float comboFraction);

    /** True once, after a command item of the combo's list ran. */
    bool takeSkipFlag();

    /** Saves the preset into folder under its own name made safe, or under
        name(1), name(2) ... when that file exists. The file written, or an
        empty File when nothing could be written.
    */
    juce::File saveIntoFolderUnique (const juce::File& folder);

    /** Runs a file dialog; done reaches this strip only while it exists. */
    void chooseFile (const PresetMenuServices::FileRequest& request, std::function<void (const juce::File&)> done);

    /** A request for this preset kind's files, titled. */
    PresetMenuServices::FileRequest makeRequest (const juce::String& title, const juce::File& startFolder, bool save) const;

    /** A file chosen in a save dialog, given the preset's extension when it has another one. */
    juce::File withPresetExtension (const juce::File& chosen) const;

    /** The file's Info is a preset of this kind (same product, maker, new enough). */
    bool isCompatibleFile (const juce::File& file) const;

    /** The plug-in editor this strip sits in (for alerts), or the strip's top-level component. */
    juce::Component* getEditorComponent();

    ProcessorState& state;
    Zel::Presets::Base& preset;
    int shownKey = keyNotShownYet;
    PresetMenuServices services;
    CallbackSwitch previousSwitch, nextSwitch;

private:
    void run() override;
    void handleAsyncUpdate() override;
    void reopenComboMenu();
    bool shouldStopPass();
    bool waitUntilReady();
    /** Selects the entry delta places away, wrapping round the entries (1 or -1). */
    void stepBy (int delta);
    void installDefaultServices();
    void showAlert (std::unique_ptr<juce::AlertWindow> alert, std::function<void (int)> done,
                    std::function<bool()> stillWanted = {});

    std::atomic<int>& refreshState;
    bool& firstListActive;

    std::unique_ptr<ArrowedComboBoxLnF> ownLookAndFeel;
    std::unique_ptr<VC::PresetMenu> combo;
    juce::PopupMenu commandMenu;

    int topItemCount = 0;
    bool skipNextComboChange = false;

    int lastChangeCount = 0;
    Zel::Events::ScopedCallback changeWatcher;

    // When the last pause of the running pass ended (refresh thread only).
    juce::uint32 lastPauseEnd = 0;

    // Owned, so that closing the editor closes them too.
    std::unique_ptr<juce::FileChooser> activeChooser;
    OwnedAlert activeAlert;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelectionBase)
};

} // namespace VC
