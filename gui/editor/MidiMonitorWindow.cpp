#include "MidiMonitorWindow.h"

#include "engine/VeltroChordsProcessor.h"
#include "gui/toolkit/Palette.h"

namespace
{
const juce::Colour background (Palette::light);
const juce::Colour groupOutline (Palette::charcoal);
const juce::Colour greyText (Palette::grey);
const juce::Colour caret (Palette::red);
} // namespace

MidiMonitorWindow::MidiMonitorWindow (VeltroChordsProcessor* processorToMonitor, std::function<void()> closeRequest)
    : onCloseRequest (std::move (closeRequest))
    , processor (processorToMonitor)
{
    drainTimer.function = [this] { drain(); };
    drainTimer.startTimer (Zel::Events::TimerCallback::defaultIntervalMs);

    setName ("Veltro Chords - MIDI I/O");
    setTitle ("Veltro Chords - MIDI I/O");
    setAlwaysOnTop (true);
    setOpaque (true);
    setVisible (true);

    // Each log sits 12 pixels inside its group's frame (the first one too, so
    // that its text does not touch the frame).
    addGroup (inputGroup, "Input Messages Group", "Input", { 10, 10, 320, 398 }, inputEditor, { 22, 30, 295, 366 });
    addGroup (pluginGroup, "Plugin Messages Group", "Plugin Messages", { 340, 10, 320, 398 }, pluginEditor, { 352, 30, 295, 366 });
    addGroup (outputGroup, "Output Messages Group", "Output", { 670, 10, 320, 398 }, outputEditor, { 682, 30, 295, 366 });

    processor->monitorEnabled.exchange (true);

    addToDesktop (desktopStyle, nullptr);
    setBounds (windowX, windowY, windowWidth, windowHeight);
    setLookAndFeel (&lnf);
}

MidiMonitorWindow::~MidiMonitorWindow()
{
    setLookAndFeel (nullptr);
    removeFromDesktop();
    processor->monitorEnabled.exchange (false);
    inputGroup.reset();
    pluginGroup.reset();
    outputGroup.reset();
    drainTimer.stopTimer();
}

void MidiMonitorWindow::addGroup (std::unique_ptr<juce::GroupComponent>& group, const char* name, const char* caption,
                                  juce::Rectangle<int> groupBounds, Zel::GUI::LoggerTextEditor& editor,
                                  juce::Rectangle<int> editorBounds)
{
    group = std::make_unique<juce::GroupComponent> (name, caption);
    addAndMakeVisible (*group);
    group->setColour (juce::GroupComponent::outlineColourId, groupOutline);
    group->setColour (juce::GroupComponent::textColourId, greyText);
    group->setBounds (groupBounds);

    addAndMakeVisible (editor);
    editor.setColour (juce::TextEditor::textColourId, greyText);
    editor.applyColourToAllText (greyText, true);
    editor.setColour (juce::TextEditor::backgroundColourId, background);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::CaretComponent::caretColourId, caret);
    editor.setBounds (editorBounds);
}

void MidiMonitorWindow::drain()
{
    // Newest line first; the texts are capped by the logs themselves.
    processor->inputLog.drainTo (inputText);
    processor->engine.getLog().drainTo (pluginText);
    processor->outputLog.drainTo (outputText);
}

void MidiMonitorWindow::userTriedToCloseWindow()
{
    // Called from inside the window's own event handling: the owner deletes
    // the window later, from a posted message, and only if it is still there.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<MidiMonitorWindow> (this)] {
        if (safe == nullptr)
            return;

        if (auto request = safe->onCloseRequest) // the function must outlive the window it deletes
            request();
    });
}

void MidiMonitorWindow::paint (juce::Graphics& g)
{
    g.fillAll (background);
}
