/*
 * Shows a plug-in scan as it runs and lets the user save its result. The constructor styles the
 * widgets and starts a ScanThread, which searches the folders, scans the files and publishes its
 * progress and final outcome under one lock. A 40 ms timer on the message thread polls that
 * progress and, once an outcome can be taken, stops and calls showOutcome, which builds one
 * InstrumentRow per instrument and the notes about left-out files. save compares the list file's
 * version with the one read when the scan started, then writes the list, or switches the button to
 * scanAgain. scanAgain joins the old thread, resets every field and widget, and starts a new scan
 * that keeps the current ticks.
 */
#include "ScannerComponent.h"
#include "gui/hosted/LinkParametersStyle.h"
#include "foundation/platform/Platform.h"
#include "hosting/KnownPluginListFile.h"

namespace
{
// The window's parts: the heading, lines of text, rows of the instrument list.
constexpr int headingHeight = 28;
constexpr float headingFontHeight = 19.0f;
constexpr int lineHeight = 22;
constexpr int rowHeight = 44;
constexpr int tickWidth = 130;
constexpr int countWidth = 90;
// The files left out may be many: their note scrolls no further than this.
constexpr int maxBlacklistLines = 4;
// The timer period: 25 polls a second, both for the progress shown and for noticing that the scan
// ended.
constexpr int uiRefreshMs = 40;
// How long closing may wait for the scan thread. It stops within moments (it
// kills its child and never waits for it to be reaped); only a thread held up
// in the kernel (a folder on a hung mount) is ended by force after this.
constexpr int threadStopLimitMs = 10000;

// Common look of every label; a minimum horizontal scale of 1.0 keeps text from being squeezed
// narrower to fit.
void styleLabel (juce::Label& label, juce::Colour colour, juce::Justification justification = juce::Justification::centredLeft)
{
    label.setFont (LinkParametersStyle::getFont());
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (justification);
    label.setMinimumHorizontalScale (1.0f);
}
} // namespace

//==============================================================================
/** Runs the scan; the component reads its progress on its timer. */
class ScannerComponent::ScanThread : public juce::Thread
{
public:
    /** ticksToKeep: ticks that count before those of the earlier list. */
    ScanThread (PluginScan::Settings s, juce::File earlierList, juce::Array<MPEPluginDescription> ticksToKeep)
        : juce::Thread ("PluginScan")
        , scan (std::move (s))
        , listFile (std::move (earlierList))
        , keptTicks (std::move (ticksToKeep))
    {
    }

    // The whole search and scan run here. Nothing reaches the window until the outcome is
    // published at the end.
    void run() override
    {
        // Both phases poll this, so stopThread from the destructor or from scanAgain ends
        // whichever phase is running.
        const auto stop = [this] { return threadShouldExit(); };
        // The folders are searched here too: a large or looping tree never holds the window up.
        const auto search = PluginScan::findTargets (stop);

        // This callback runs on the scan thread. It writes all three progress fields under the
        // lock, so getProgress never returns a mix of two updates.
        auto result = scan.run (
            search,
            [this] (int index, int total, const juce::String& file) {
                const juce::ScopedLock sl (lock);
                current = { index, total, file };
            },
            stop);

        // A stop during either phase marks the whole result as cancelled.
        result.cancelled = result.cancelled || search.cancelled;

        // A rescan keeps the ticks the musician gave in the list it replaces.
        if (! result.cancelled)
        {
            // The ticks handed in come first in the array, ahead of those read from the earlier
            // list file.
            auto earlier = keptTicks;
            earlier.addArray (KnownPluginListFile::readPlugins (listFile));
            PluginScan::keepEarlierTicks (result.instruments, earlier);
        }

        // outcome and done change together under the lock, so takeOutcome never sees done without
        // the full outcome.
        const juce::ScopedLock sl (lock);
        outcome = std::move (result);
        done = true;
    }

    struct Progress
    {
        int index = 0;
        int total = 0;
        juce::String file;
    };

    Progress getProgress() const
    {
        const juce::ScopedLock sl (lock);
        return current;
    }

    /** The outcome once the scan has ended, else nothing. */
    std::optional<PluginScan::Outcome> takeOutcome()
    {
        const juce::ScopedLock sl (lock);

        if (! done)
            return std::nullopt;

        done = false;
        return std::move (outcome);
    }

private:
    const PluginScan scan;
    const juce::File listFile;
    const juce::Array<MPEPluginDescription> keptTicks;
    // Guards current, outcome and done, which the scan thread writes and the message thread's
    // timer reads.
    juce::CriticalSection lock;
    Progress current;
    PluginScan::Outcome outcome;
    bool done = false;
};

//==============================================================================
/** One instrument: its "supports MPE" tick, its name and where it comes from. */
class ScannerComponent::InstrumentRow : public juce::Component
{
public:
    // The row keeps its own copy of the description; the tick starts from doesSupportMPE. Setting
    // it with dontSendNotification fires no listener.
    explicit InstrumentRow (const MPEPluginDescription& d)
        : description (d)
    {
        tick.setToggleState (d.doesSupportMPE, juce::dontSendNotification);
        tick.setColour (juce::ToggleButton::textColourId, LinkParametersStyle::captionColour);
        tick.setColour (juce::ToggleButton::tickColourId, LinkParametersStyle::captionColour);
        tick.setColour (juce::ToggleButton::tickDisabledColourId, LinkParametersStyle::grey);
        styleLabel (name, LinkParametersStyle::captionColour);
        styleLabel (details, LinkParametersStyle::grey);
        name.setText (d.name + " (" + d.pluginFormatName + ")", juce::dontSendNotification);
        // With an empty manufacturer only the file or identifier is shown, with no leading " - ".
        details.setText ((d.manufacturerName.isNotEmpty() ? d.manufacturerName + " - " : juce::String()) + d.fileOrIdentifier,
                         juce::dontSendNotification);
        addAndMakeVisible (tick);
        addAndMakeVisible (name);
        addAndMakeVisible (details);
    }

    void resized() override
    {
        auto area = getLocalBounds();
        // The tick takes the right 130 px. It is trimmed by (44 - 22) / 2 = 11 px at top and
        // bottom, so it is one 22 px line high.
        tick.setBounds (area.removeFromRight (tickWidth).reduced (0, (rowHeight - lineHeight) / 2));
        // Name and details split the rest of the row in half: 22 px each for a 44 px row.
        name.setBounds (area.removeFromTop (area.getHeight() / 2));
        details.setBounds (area);
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (LinkParametersStyle::grey.withAlpha (0.3f));
        // A 1 px separator along the row's bottom edge, in grey at 30 % alpha.
        g.fillRect (0, getHeight() - 1, getWidth(), 1);
    }

    MPEPluginDescription description;
    juce::ToggleButton tick { "supports MPE" };
    juce::Label name, details;
};

//==============================================================================
ScannerComponent::ScannerComponent (PluginScan::Settings scanSettings, juce::File fileToWrite, std::function<void()> savedCallback)
    : settings (std::move (scanSettings))
    , listFile (std::move (fileToWrite))
    , onSaved (std::move (savedCallback))
{
    setName ("ScannerComponent");
    styleLabel (heading, LinkParametersStyle::captionColour);
    heading.setFont (LinkParametersStyle::getFont().withHeight (headingFontHeight));
    heading.setText ("Searching for instruments...", juce::dontSendNotification);
    styleLabel (fileLabel, LinkParametersStyle::grey);
    styleLabel (countLabel, LinkParametersStyle::grey, juce::Justification::centredRight);
    styleLabel (explanation, LinkParametersStyle::captionColour);
    explanation.setText ("Untick the instruments that do not support MPE. Veltro Chords offers the ticked ones in its sound menu.",
                         juce::dontSendNotification);
    styleLabel (blacklistLabel, LinkParametersStyle::grey);
    styleLabel (messageLabel, LinkParametersStyle::red);

    progressBar.setColour (juce::ProgressBar::foregroundColourId, LinkParametersStyle::orange);
    progressBar.setColour (juce::ProgressBar::backgroundColourId, juce::Colours::white);
    progressBar.setPercentageDisplay (false);

    saveButton.setColour (juce::TextButton::buttonColourId, LinkParametersStyle::orange);
    saveButton.setColour (juce::TextButton::textColourOffId, LinkParametersStyle::captionColour);
    // Stays off until showOutcome enables it. It remains off when the scan could not run.
    saveButton.setEnabled (false);
    // One button serves two actions: save sets offeringRescan when it finds a newer list, and the
    // button then scans again.
    saveButton.onClick = [this] {
        if (offeringRescan)
            scanAgain();
        else
            save();
    };

    // false: the viewport does not delete rowHolder, which is a member of this component.
    viewport.setViewedComponent (&rowHolder, false);
    // Only the vertical scroll bar is shown; resized makes the rows as wide as the visible width.
    viewport.setScrollBarsShown (true, false);

    for (auto* c : std::initializer_list<juce::Component*> { &heading, &fileLabel, &countLabel, &progressBar, &saveButton })
        addAndMakeVisible (c);

    // These are added hidden and are shown only by showOutcome.
    for (auto* c : std::initializer_list<juce::Component*> { &explanation, &viewport, &blacklistLabel, &messageLabel })
        addChildComponent (c);

    setSize (defaultWidth, defaultHeight);
    // The first scan hands in no ticks of its own; only those in the earlier list file are kept.
    startScan ({});
}

void ScannerComponent::startScan (const juce::Array<MPEPluginDescription>& ticksToKeep)
{
    // What a save compares with: a list saved meanwhile is not replaced without a word.
    listVersionAtStart = Zel::Platform::getFileVersion (listFile);
    // In scanAgain the previous thread has already been stopped before this replaces it.
    thread = std::make_unique<ScanThread> (settings, listFile, ticksToKeep);
    thread->startThread();
    startTimer (uiRefreshMs);
}

ScannerComponent::~ScannerComponent()
{
    // Polling ends before the thread is stopped, so takeOutcome and getProgress are not called
    // again.
    stopTimer();
    // The scan polls this request while a child runs and kills the child.
    thread->stopThread (threadStopLimitMs);
}

const MPEPluginDescription& ScannerComponent::getInstrument (int index) const
{
    // at() throws std::out_of_range for a bad index; a negative index becomes a huge size_t and
    // throws too.
    return rows.at ((size_t) index)->description;
}

juce::ToggleButton& ScannerComponent::getMpeTick (int index)
{
    return rows.at ((size_t) index)->tick;
}

void ScannerComponent::timerCallback()
{
    // The outcome is checked first. Once it is taken, the timer stops, so showOutcome runs once
    // per scan.
    if (auto result = thread->takeOutcome())
    {
        stopTimer();
        outcome = std::move (*result);
        showOutcome();
        return;
    }

    const auto p = thread->getProgress();

    // Before the first progress callback, total is 0 and the labels keep their text. Example:
    // index 2 of total 10 shows "3 of 10" with the bar at 0.2.
    if (p.total > 0)
    {
        progress = (double) p.index / (double) p.total;
        countLabel.setText (juce::String (p.index + 1) + " of " + juce::String (p.total), juce::dontSendNotification);
        fileLabel.setText (p.file, juce::dontSendNotification);
    }
}

void ScannerComponent::showOutcome()
{
    finished = true;
    // Shows a full bar for the brief moment before the bar is hidden.
    progress = 1.0;

    for (auto* c : std::initializer_list<juce::Component*> { &fileLabel, &countLabel, &progressBar })
        c->setVisible (false);

    // Nothing found can be trusted, so nothing may be saved over the earlier list.
    if (outcome.problem.isNotEmpty())
    {
        // On this path only the heading and the message are shown, and Save stays disabled.
        heading.setText ("The scan could not run", juce::dontSendNotification);
        messageLabel.setText (outcome.problem, juce::dontSendNotification);
        messageLabel.setVisible (true);
        resized();
        return;
    }

    for (auto& d : outcome.instruments)
    {
        // Rows follow the order of outcome.instruments.
        rows.push_back (std::make_unique<InstrumentRow> (d));
        rowHolder.addAndMakeVisible (*rows.back());
    }

    heading.setText (rows.empty() ? "No instruments found" : "Instruments found", juce::dontSendNotification);

    juce::StringArray notes;

    // Files that the last scan ended on are taken out of the blacklist, so each file is named in
    // one note only. Example: blacklisted {a, b} with endedLastScan {b} gives "1 file ... left
    // out: a", and b appears in the next note.
    auto crashed = outcome.blacklisted;

    for (auto& file : outcome.endedLastScan)
        crashed.removeString (file);

    if (! crashed.isEmpty())
        notes.add (juce::String (crashed.size())
                   + (crashed.size() == 1 ? " file" : " files")
                   + " crashed, did not answer in time or gave a false report and " + (crashed.size() == 1 ? "is" : "are")
                   + " left out: " + crashed.joinIntoString (", "));

    if (! outcome.endedLastScan.isEmpty())
        notes.add ("The last scan ended while it examined " + outcome.endedLastScan.joinIntoString (", ")
                   + (outcome.endedLastScan.size() == 1 ? ", which is" : ", which are")
                   + " left out this time; scan again to examine " + (outcome.endedLastScan.size() == 1 ? "it" : "them")
                   + " once more");

    if (! outcome.leftOutForNow.isEmpty())
        notes.add ("The system was short of memory or processes and could not examine "
                   + outcome.leftOutForNow.joinIntoString (", ")
                   + (outcome.leftOutForNow.size() == 1 ? ", which is" : ", which are")
                   + " left out this time; scan again to examine " + (outcome.leftOutForNow.size() == 1 ? "it" : "them"));

    if (! outcome.unreadable.isEmpty())
        notes.add (juce::String (outcome.unreadable.size())
                   + (outcome.unreadable.size() == 1 ? " file or folder" : " files or folders")
                   + " could not be read and " + (outcome.unreadable.size() == 1 ? "is" : "are")
                   + " left out: " + outcome.unreadable.joinIntoString (", "));

    // Notes are joined with ". ", so the last note has no closing full stop.
    blacklistLabel.setText (notes.joinIntoString (". "), juce::dontSendNotification);

    explanation.setVisible (! rows.empty());
    viewport.setVisible (true);
    blacklistLabel.setVisible (! notes.isEmpty());
    // Shown but empty until a save puts text in it; resized gives it room only when it holds text.
    messageLabel.setVisible (true);
    // Enabled even when nothing was found, in which case the saved list holds no instruments.
    saveButton.setEnabled (true);
    resized();
}

juce::Array<MPEPluginDescription> ScannerComponent::getTickedInstruments() const
{
    juce::Array<MPEPluginDescription> instruments;

    for (auto& row : rows)
    {
        // Each copy takes the tick's current state; the row's stored description is never changed.
        auto d = row->description;
        d.doesSupportMPE = row->tick.getToggleState();
        instruments.add (d);
    }

    return instruments;
}

void ScannerComponent::save()
{
    const auto instruments = getTickedInstruments();

    // Another scan saved since this one began: its list may hold what this one has not seen.
    if (const auto now = Zel::Platform::getFileVersion (listFile); now.isNotEmpty() && now != listVersionAtStart)
    {
        messageLabel.setText (newerListMessage, juce::dontSendNotification);
        saveButton.setButtonText (scanAgainText);
        offeringRescan = true;
        resized();
        return;
    }

    // The blacklisted files are written together with the instruments.
    const auto result = KnownPluginListFile::write (listFile, *KnownPluginListFile::createXml (instruments, outcome.blacklisted));

    if (result.failed())
    {
        // On failure the button still says Save, so the user can try again.
        messageLabel.setText (result.getErrorMessage(), juce::dontSendNotification);
        resized();
        return;
    }

    // Clears the message of an earlier failed save.
    messageLabel.setText ({}, juce::dontSendNotification);
    resized();

    // onSaved may be empty; it is called only after a successful write.
    if (onSaved != nullptr)
        onSaved();
}

void ScannerComponent::scanAgain()
{
    // The ticks are read before the rows that hold them are cleared.
    const auto ticks = getTickedInstruments();
    // The finished scan's thread has ended; this only joins it.
    thread->stopThread (threadStopLimitMs);

    // Deleting the rows also takes them off rowHolder.
    rows.clear();
    outcome = {};
    finished = false;
    offeringRescan = false;
    progress = 0.0;
    heading.setText ("Searching for instruments...", juce::dontSendNotification);
    fileLabel.setText ({}, juce::dontSendNotification);
    countLabel.setText ({}, juce::dontSendNotification);
    messageLabel.setText ({}, juce::dontSendNotification);
    saveButton.setButtonText ("Save");
    saveButton.setEnabled (false);

    for (auto* c : std::initializer_list<juce::Component*> { &fileLabel, &countLabel, &progressBar })
        c->setVisible (true);

    for (auto* c : std::initializer_list<juce::Component*> { &explanation, &viewport, &blacklistLabel, &messageLabel })
        c->setVisible (false);

    resized();
    // startScan also reads the list file's version again, so the next save compares with the list
    // as it is now.
    startScan (ticks);
}

// Word-wrapped layout of the label's text, font, colour and justification at the given width.
juce::TextLayout ScannerComponent::WrappedLabel::layoutFor (int width) const
{
    juce::AttributedString text;
    text.append (getText(), getFont(), findColour (textColourId));
    text.setJustification (getJustificationType());
    text.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    layout.createLayout (text, (float) width);
    return layout;
}

int ScannerComponent::WrappedLabel::getTextHeight (int width) const
{
    const auto border = getBorderSize();
    // The width inside the border, the layout height rounded up, and then the border added back.
    // Example: a 37.2 px layout inside a 2 px top and bottom border gives 38 + 4 = 42.
    return (int) std::ceil (layoutFor (width - border.getLeftAndRight()).getHeight()) + border.getTopAndBottom();
}

// Inside the label's border, so that its text lines up with the plain labels' text.
void ScannerComponent::WrappedLabel::paint (juce::Graphics& g)
{
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    layoutFor (area.getWidth()).draw (g, area.toFloat());
}

void ScannerComponent::paint (juce::Graphics& g)
{
    g.fillAll (LinkParametersStyle::background);
}

void ScannerComponent::resized()
{
    // At the default 600 x 440 size this leaves 568 x 408, with the 28 px heading and an 8 px gap
    // on top.
    auto area = getLocalBounds().reduced (margin);
    heading.setBounds (area.removeFromTop (headingHeight));
    area.removeFromTop (margin / 2);

    // The bottom 32 px row holds the 120 px button at its right.
    auto bottom = area.removeFromBottom (buttonHeight);
    saveButton.setBounds (bottom.removeFromRight (buttonWidth));
    bottom.removeFromRight (margin);
    area.removeFromBottom (margin / 2);

    // A scan that could not run says why right under its heading: nothing else is shown.
    if (finished && outcome.problem.isNotEmpty())
    {
        messageLabel.setBounds (area.removeFromTop (messageLabel.getTextHeight (area.getWidth())));
        return;
    }

    // A save that failed says why above the button, however long the folder's path.
    if (messageLabel.getText().isNotEmpty())
    {
        messageLabel.setBounds (area.removeFromBottom (messageLabel.getTextHeight (area.getWidth())));
        area.removeFromBottom (margin / 2);
    }

    // Scanning: the bar with the file and the count under it.
    auto scanning = area;
    // The widgets for scanning and for the finished scan share the same area; visibility decides
    // which of them appear.
    progressBar.setBounds (scanning.removeFromTop (lineHeight));
    scanning.removeFromTop (margin / 2);
    auto line = scanning.removeFromTop (lineHeight);
    countLabel.setBounds (line.removeFromRight (countWidth));
    fileLabel.setBounds (line);

    // Scanned: the explanation, the list, and the files left out under it.
    explanation.setBounds (area.removeFromTop (explanation.getTextHeight (area.getWidth())));
    area.removeFromTop (margin / 2);
    if (blacklistLabel.isVisible())
        blacklistLabel.setBounds (area.removeFromBottom (
            juce::jmin (blacklistLabel.getTextHeight (area.getWidth()), lineHeight * maxBlacklistLines)));
    viewport.setBounds (area);

    // The rows fill the width left beside the scroll bar; the holder is 44 px per row, so five
    // rows give 220 px.
    const auto rowWidth = viewport.getMaximumVisibleWidth();
    rowHolder.setSize (rowWidth, rowHeight * (int) rows.size());

    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, rowHeight * (int) i, rowWidth, rowHeight);
}
