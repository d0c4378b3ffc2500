#include "PresetSelectionBase.h"
#include "engine/presets/PresetListing.h"
#include "engine/state/ProcessorState.h"
#include "foundation/platform/Platform.h"
#include "foundation/presets/PresetFiles.h"
#include "foundation/serializing/Base64Block.h"
#include "gui/toolkit/FractionalLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace VC
{

namespace
{
    // The refresh thread pauses this long (ms) after every slice of work, so
    // that a large preset folder never takes a whole core from the host.
    constexpr int refreshPauseMs = 9;
    constexpr juce::uint32 refreshWorkSliceMs = 10;

    // How often (ms, after the pause) a refresh asks again whether its list can be built.
    constexpr int notReadyPollMs = 50;

    // Command-menu item height and look-and-feel font height, per strip height.
    constexpr float commandItemHeightPerStripHeight = 0.8f;
    constexpr float fontHeightPerStripHeight = 13.0f / 30.0f;

    // More numbered names than anyone keeps in one folder.
    constexpr int maxUniqueNameTries = 100000;
}

PresetSelectionBase::PresetSelectionBase (const juce::String& threadName,
                                          ProcessorState& stateToUse,
                                          Zel::Presets::Base& presetToUse,
                                          std::atomic<int>& refreshStateToUse,
                                          bool& firstListActiveToUse,
                                          std::unique_ptr<ArrowedComboBoxLnF> lookAndFeel,
                                          std::unique_ptr<VC::PresetMenu> comboBox)
    : juce::Thread (threadName)
    , state (stateToUse)
    , preset (presetToUse)
    , previousSwitch ([this] (const juce::MouseEvent&) { stepPrevious(); })
    , nextSwitch ([this] (const juce::MouseEvent&) { stepNext(); })
    , refreshState (refreshStateToUse)
    , firstListActive (firstListActiveToUse)
    , ownLookAndFeel (std::move (lookAndFeel))
    , combo (std::move (comboBox))
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    installDefaultServices();

    combo->onChange = [this] { selectMenuItem(); };
    combo->setLookAndFeel (ownLookAndFeel.get());

    lastChangeCount = preset.state.getChangeCount();
    Zel::Events::SharedTimer::addCallback (changeWatcher, [this] {
        const auto count = preset.state.getChangeCount();

        if (count != lastChangeCount)
        {
            lastChangeCount = count;
            requestRefresh();
        }
    });

}

PresetSelectionBase::~PresetSelectionBase()
{
    stop();
    combo->setLookAndFeel (nullptr);
}

void PresetSelectionBase::start()
{
    if (refreshState.load() == idle)
    {
        showActiveList();
        return;
    }

    // Until the first swap the commands are there, with the refresh item waiting.
    buildMenu();
    requestRefresh();
}

void PresetSelectionBase::stop()
{
    // Never killed: a killed thread could leave a preset file half moved or the
    // known-plug-in list's lock held. It asks to stop between files.
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1);
    cancelPendingUpdate();

    changeWatcher.callback = [] {};
    combo->onChange = nullptr;
    activeChooser.reset();
    activeAlert.close();
}

//==============================================================================
void PresetSelectionBase::requestRefresh()
{
    refreshState.exchange (requested);
    updateShownName();
    triggerAsyncUpdate();
}

void PresetSelectionBase::handleAsyncUpdate()
{
    prepareFolders();

    const auto current = refreshState.load();

    if (current == requested)
    {
        // The refresh item now reads "Refreshing..." and is disabled.
        buildMenu();

        if (isThreadRunning())
            setPriority (juce::Thread::Priority::low);
        else
            startThread (juce::Thread::Priority::low);

        notify();
    }
    else if (current == rebuilt)
    {
        // Only this thread leaves "rebuilt", and the refresh thread is done
        // with the inactive list: it may be shown now.
        const auto menuWasOpen = combo->isPopupActive();
        firstListActive = ! firstListActive;
        showActiveList();

        auto expected = (int) rebuilt;
        refreshState.compare_exchange_strong (expected, idle);

        if (menuWasOpen)
            reopenComboMenu();

        listSwapped();
    }
}

void PresetSelectionBase::reopenComboMenu()
{
    // An open popup is a copy of the list it was opened with: it is closed and
    // opened again with the new one. The closed menu's callback (which closes
    // the combo's popup) is queued by the close, so the new one opens after it.
    combo->hidePopup();

    juce::MessageManager::callAsync ([safe = SafePointer<PresetSelectionBase> (this)] {
        if (safe != nullptr && safe->combo->isShowing() && ! safe->combo->isPopupActive())
            safe->combo->showPopup();
    });
}

void PresetSelectionBase::run()
{
    while (! threadShouldExit())
    {
        auto expected = (int) requested;

        if (! refreshState.compare_exchange_strong (expected, rebuilding))
        {
            wait (-1);
            continue;
        }

        lastPauseEnd = juce::Time::getMillisecondCounter();
        const std::function<bool()> shouldStop = [this] { return shouldStopPass(); };

        if (! isReadyToRefresh() && ! waitUntilReady())
            continue;

        refreshInactiveList (shouldStop);
        wait (refreshPauseMs);

        // A request made during the pass moved the state to 2: this pass is not
        // swapped in, and the loop rebuilds the list once more.
        expected = rebuilding;

        if (! threadShouldExit() && refreshState.compare_exchange_strong (expected, rebuilt))
            triggerAsyncUpdate();
    }
}

bool PresetSelectionBase::waitUntilReady()
{
    for (;;)
    {
        wait (refreshPauseMs);

        if (threadShouldExit() || refreshState.load() != rebuilding)
            return false;

        if (isReadyToRefresh())
            return true;

        wait (notReadyPollMs);
    }
}

bool PresetSelectionBase::shouldStopPass()
{
    if (juce::Time::getMillisecondCounter() - lastPauseEnd >= refreshWorkSliceMs)
    {
        wait (refreshPauseMs);
        lastPauseEnd = juce::Time::getMillisecondCounter();
    }

    return threadShouldExit() || refreshState.load() != rebuilding;
}

//==============================================================================
void PresetSelectionBase::buildCommandMenu()
{
    commandMenu.clear();
    topItemCount = 0;

    const SafePointer<PresetSelectionBase> safe (this);

    for (auto& command : getCommands())
    {
        if (command.separatorBefore)
            commandMenu.addSeparator();

        commandMenu.addItem (command.text, command.enabled, false, [safe, run = command.run] {
            if (safe != nullptr)
                run();
        });

        ++topItemCount;
    }
}

void PresetSelectionBase::buildMenu()
{
    buildCommandMenu();

    combo->clear (juce::dontSendNotification);
    auto& root = *combo->getRootMenu();
    addListItems (root);
    root.addSeparator();

    const SafePointer<PresetSelectionBase> safe (this);

    for (auto& command : getCommands())
    {
        if (command.separatorBefore)
            root.addSeparator();

        // The combo reports the change to id -1 after the action ran: the flag
        // makes that report restore the display instead of loading anything.
        root.addItem (command.text, command.enabled, false, [safe, run = command.run] {
            if (safe != nullptr)
            {
                safe->skipNextComboChange = true;
                run();
            }
        });
    }

    updateShownName();
}

void PresetSelectionBase::updateShownName()
{
    if (shownKey == keyNotListed)
        combo->setText (getShownName (true), juce::dontSendNotification);
    else if (shownKey == keyNotShownYet)
        combo->setText (getShownName (false), juce::dontSendNotification);
    else
        combo->setSelectedId (shownKey, juce::dontSendNotification);
}

bool PresetSelectionBase::takeSkipFlag()
{
    return std::exchange (skipNextComboChange, false);
}

//==============================================================================
void PresetSelectionBase::stepPrevious()
{
    stepBy (-1);
}

void PresetSelectionBase::stepNext()
{
    stepBy (1);
}

void PresetSelectionBase::stepBy (int delta)
{
    const auto entries = combo->getNumItems() - topItemCount;

    if (entries <= 0)
        return;

    auto selected = combo->getSelectedItemIndex();

    if (selected < 0 || selected >= entries)
    {
        // From outside the entries, previous goes to the last and next to the first.
        selected = delta < 0 ? entries - 1 : 0;
    }
    else
    {
        selected = (selected + delta + entries) % entries;
    }

    combo->setSelectedId (combo->getItemId (selected), juce::sendNotification);
}

//==============================================================================
void PresetSelectionBase::copyPluginState()
{
    juce::MemoryBlock block;
    saveStateToBinary (state, block, "VeltroChordsState");

    if (services.copyToClipboard != nullptr)
        services.copyToClipboard (block.toBase64Encoding());
}

void PresetSelectionBase::pastePluginState()
{
    if (services.readClipboard == nullptr)
        return;

    // JUCE's own decoder would allocate whatever size the text claims.
    juce::MemoryBlock block;

    if (! Zel::Serializing::decodeBase64Block (services.readClipboard().trim(), block, maxPastedStateBytes))
        return;

    loadStateFromBinary (state, block.getData(), (int) block.getSize());
}

juce::File PresetSelectionBase::saveIntoFolderUnique (const juce::File& folder)
{
    auto base = Zel::Presets::makeSafeFileName (preset.state.getName()).trim();

    if (base.isEmpty())
        base = "Default";

    const auto extension = "." + preset.getFileExtension();
    auto name = base;
    auto file = Zel::Presets::getSafeChild (folder, name + extension);

    for (int n = 1; file != juce::File() && file.exists(); ++n)
    {
        if (n > maxUniqueNameTries)
            return {};

        name = base + "(" + juce::String (n) + ")";
        file = Zel::Presets::getSafeChild (folder, name + extension);
    }

    if (file == juce::File())
        return {};

    preset.state.setName (name);
    return preset.saveToFile (file.getFullPathName()) ? file : juce::File();
}

//==============================================================================
void PresetSelectionBase::chooseFile (const PresetMenuServices::FileRequest& request,
                                      std::function<void (const juce::File&)> done)
{
    if (services.chooseFile == nullptr)
        return;

    // The host may close the editor while the dialog is open.
    const SafePointer<PresetSelectionBase> safe (this);

    services.chooseFile (request, [safe, done = std::move (done)] (const juce::File& file) {
        if (safe != nullptr && file != juce::File())
            done (file);
    });
}

PresetMenuServices::FileRequest PresetSelectionBase::makeRequest (const juce::String& title, const juce::File& startFolder, bool save) const
{
    return { title, startFolder, "*." + preset.getFileExtension(), save };
}

juce::File PresetSelectionBase::withPresetExtension (const juce::File& chosen) const
{
    const auto extension = preset.getFileExtension();

    if (chosen.hasFileExtension (extension))
        return chosen;

    return chosen.getSiblingFile (chosen.getFileName() + "." + extension);
}

bool PresetSelectionBase::isCompatibleFile (const juce::File& file) const
{
    const auto description = PresetListing::readInfoOfTree (file);
    return description != nullptr && preset.isCompatible (description->info);
}

juce::Component* PresetSelectionBase::getEditorComponent()
{
    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        return editor;

    return isOnDesktop() || getParentComponent() != nullptr ? getTopLevelComponent() : nullptr;
}

//==============================================================================
void PresetSelectionBase::installDefaultServices()
{
    services.chooseFile = [this] (const PresetMenuServices::FileRequest& request, std::function<void (const juce::File&)> done) {
        using Browser = juce::FileBrowserComponent;
        const auto flags = request.save ? Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting
                                        : Browser::openMode | Browser::canSelectFiles;

        // No modal loop inside the host: the dialog answers later, and goes
        // away with this strip.
        activeChooser = std::make_unique<juce::FileChooser> (request.title, request.startFolder, request.pattern, true);

        // JUCE's Linux dialog starts its program in the start folder by making
        // that the process's working directory, and leaves it so: the host's
        // own is put back once the program has started (it answers with
        // absolute paths).
        const auto hostsWorkingDirectory = juce::File::getCurrentWorkingDirectory();
        activeChooser->launchAsync (flags, [done = std::move (done)] (const juce::FileChooser& chooser) {
            const auto file = chooser.getResult();

            if (file != juce::File())
                done (file);
        });
        hostsWorkingDirectory.setAsCurrentWorkingDirectory();
    };

    services.showWarning = [this] (const juce::String& title, const juce::String& message) {
        auto* editor = getEditorComponent();
        auto& lookAndFeel = editor != nullptr ? editor->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
        showAlert (std::unique_ptr<juce::AlertWindow> (lookAndFeel.createAlertWindow (title, message, TRANS ("OK"), {}, {},
                                                                                      juce::MessageBoxIconType::WarningIcon, 1, editor)),
                   nullptr);
    };

    services.askOkCancel = [this] (const juce::String& title, const juce::String& message, const juce::String& okText,
                                   const juce::String& cancelText, std::function<void (bool)> answer,
                                   std::function<bool()> stillWanted) {
        auto* editor = getEditorComponent();
        auto& lookAndFeel = editor != nullptr ? editor->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
        showAlert (std::unique_ptr<juce::AlertWindow> (lookAndFeel.createAlertWindow (title, message, okText, cancelText, {},
                                                                                      juce::MessageBoxIconType::InfoIcon, 2, editor)),
                   [answer = std::move (answer)] (int result) {
                       if (answer != nullptr)
                           answer (result == 1);
                   },
                   std::move (stillWanted));
    };

    services.copyToClipboard = [] (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); };
    services.readClipboard = [] { return juce::SystemClipboard::getTextFromClipboard(); };
    services.openFolder = [] (const juce::File& folder) { return Zel::Platform::openLinkOrFolder (folder.getFullPathName()); };
    services.startProgram = [] (const juce::File& program, const juce::StringArray& arguments) {
        return Zel::Platform::startProgram (program, arguments);
    };
}

void PresetSelectionBase::showAlert (std::unique_ptr<juce::AlertWindow> alert, std::function<void (int)> done,
                                     std::function<bool()> stillWanted)
{
    // Answers reach the strip only while it exists; the window closes with it.
    // The editor's own alerts about its instrument go before the strip's.
    activeAlert.show (std::move (alert), getEditorComponent(), std::move (done), { false, std::move (stillWanted) });
}

//==============================================================================
void PresetSelectionBase::mouseDown (const juce::MouseEvent& e)
{
    // Other clicks open the combo's own list.
    if (! e.mods.isRightButtonDown())
        return;

    commandMenu.setLookAndFeel (&getLookAndFeel());
    commandMenu.showMenuAsync (juce::PopupMenu::Options()
                                   .withTargetComponent (this)
                                   .withItemThatMustBeVisible (0)
                                   .withInitiallySelectedItem (0)
                                   .withMinimumWidth (getWidth())
                                   .withMaximumNumColumns (1)
                                   .withStandardItemHeight ((int) (commandItemHeightPerStripHeight * (float) getHeight())));
}

void PresetSelectionBase::lookAndFeelChanged()
{
    commandMenu.setLookAndFeel (&getLookAndFeel());
}

void PresetSelectionBase::layOut (float sideFraction, float comboFraction)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    setFractionalBounds (previousSwitch, { 0.0f, 0.0f, w * sideFraction, h });
    setFractionalBounds (*combo, { w * sideFraction, 0.0f, w * comboFraction, h });
    setFractionalBounds (nextSwitch, { w * (sideFraction + comboFraction), 0.0f, w * sideFraction, h });

    ownLookAndFeel->setUIScale (fontHeightPerStripHeight * h);
}

} // namespace VC
