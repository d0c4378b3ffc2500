#pragma once

#include "hosting/scanning/PluginScan.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The scanner window's content. It searches the folders and scans at once on
    a thread of its own and shows a progress bar, the file being examined and
    "n of N"; then the instruments found, each with a "supports MPE" tick (the
    tick it had in the earlier list, and ticked when new: no plug-in format
    tells reliably), the files that crashed, hung or could not be read, and a
    button that saves the list.
    Nothing is written before that button: deleting the component before it
    (closing the window) stops the scan, kills the child that examines a
    file, and leaves any earlier list as it was. A save that fails says why in
    the window and writes nothing; so does a scan that could not run, which
    leaves Save off. A list that another scan saved after this one began (the
    program run without its window, say) is not replaced: the window says so
    and its button scans again, keeping the ticks given here. Message thread only.
*/
class ScannerComponent : public juce::Component,
                         private juce::Timer
{
public:
    /** listFile: where the list is saved, and whose ticks a rescan keeps;
        onSaved: called once it was saved.
    */
    ScannerComponent (PluginScan::Settings settings, juce::File listFile, std::function<void()> onSaved);
    ~ScannerComponent() override;

    static constexpr int defaultWidth = 600;
    static constexpr int defaultHeight = 440;
    /** The space round everything; the save button sits in the bottom-right corner inside it. */
    static constexpr int margin = 16;
    static constexpr int buttonWidth = 120;
    static constexpr int buttonHeight = 32;

    bool isScanFinished() const noexcept { return finished; }

    /** "n of N" while scanning. */
    juce::String getProgressText() const { return countLabel.getText(); }
    juce::String getCurrentFileText() const { return fileLabel.getText(); }

    /** The instruments found, in list order, with their ticks. */
    int getNumInstruments() const { return (int) rows.size(); }
    const MPEPluginDescription& getInstrument (int index) const;
    juce::ToggleButton& getMpeTick (int index);

    /** "Save", or "Scan again" once a newer list was found at a save. */
    juce::Button& getSaveButton() noexcept { return saveButton; }

    /** Said instead of saving over a list that another scan saved after this one began. */
    static constexpr const char* newerListMessage =
        "Another scan saved a newer plug-in list after this one began, and saving now would replace it."
        " Scan again to see every instrument; the ticks you gave here are kept.";
    static constexpr const char* scanAgainText = "Scan again";

    /** What the scan left out (files that crashed, hung or could not be
        read), as shown under the list; empty when nothing was left out.
    */
    juce::String getLeftOutNote() const { return blacklistLabel.isVisible() ? blacklistLabel.getText() : juce::String(); }

    /** Why the last save failed or did not happen, or why the scan could not run; empty otherwise. */
    juce::String getMessage() const { return messageLabel.getText(); }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    class ScanThread;
    class InstrumentRow;

    void timerCallback() override;
    void startScan (const juce::Array<MPEPluginDescription>& ticksToKeep);
    void showOutcome();
    void save();
    void scanAgain();
    /** The instruments of the list with the ticks given in the window. */
    juce::Array<MPEPluginDescription> getTickedInstruments() const;

    const PluginScan::Settings settings;
    const juce::File listFile;
    const std::function<void()> onSaved;
    std::unique_ptr<ScanThread> thread;
    bool finished = false;
    PluginScan::Outcome outcome;
    /** The list file's version when the scan began (empty: none), and whether the button now scans again. */
    juce::String listVersionAtStart;
    bool offeringRescan = false;

    double progress = 0.0;
    /** Fills each line before wrapping (a juce::Label evens its lines out, leaving half the width empty). */
    class WrappedLabel : public juce::Label
    {
    public:
        int getTextHeight (int width) const;
        void paint (juce::Graphics&) override;

    private:
        juce::TextLayout layoutFor (int width) const;
    };

    juce::Label heading, fileLabel, countLabel;
    WrappedLabel explanation, blacklistLabel, messageLabel;
    juce::ProgressBar progressBar { progress };
    juce::Viewport viewport;
    juce::Component rowHolder;
    std::vector<std::unique_ptr<InstrumentRow>> rows;
    juce::TextButton saveButton { "Save" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScannerComponent)
};
