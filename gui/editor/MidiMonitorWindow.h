#pragma once

#include "gui/toolkit/DocumentWindowLnF.h"
#include "gui/toolkit/ForegroundFollower.h"
#include "gui/toolkit/LoggerTextEditor.h"
#include "foundation/events/SharedTimer.h"

#include <functional>
#include <memory>

class VeltroChordsProcessor;

/** The MIDI monitor: a desktop window showing side by side the MIDI that the
    plug-in receives, the chord engine's own lines and the MIDI that it sends,
    newest line first. While it exists the processor records MIDI (its
    monitorEnabled flag is set); every 33 ms the window drains what was
    recorded into three read-only editors. Message thread only.
*/
class MidiMonitorWindow : public juce::Component
{
public:
    /** processor must outlive the window. onCloseRequest deletes the window;
        it runs from a posted message, never inside the window's own handler.
    */
    MidiMonitorWindow (VeltroChordsProcessor* processor, std::function<void()> onCloseRequest);
    ~MidiMonitorWindow() override;

    /** The window's close button: asks the owner, through a posted message, to delete it. */
    void userTriedToCloseWindow() override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    /** One drain of the three logs, as the timer runs it. */
    void drain();

    std::function<void()> onCloseRequest;

    const juce::String& getInputText() const noexcept { return inputText; }
    const juce::String& getPluginText() const noexcept { return pluginText; }
    const juce::String& getOutputText() const noexcept { return outputText; }
    Zel::GUI::LoggerTextEditor& getInputEditor() noexcept { return inputEditor; }
    Zel::GUI::LoggerTextEditor& getPluginEditor() noexcept { return pluginEditor; }
    Zel::GUI::LoggerTextEditor& getOutputEditor() noexcept { return outputEditor; }

    /** Always on top while the host is in front: hidden while another
        process's window is, shown again when the host comes back.
    */
    ForegroundFollower& getForeground() noexcept { return foreground; }

    static constexpr int windowX = 200;
    static constexpr int windowY = 250;
    static constexpr int windowWidth = 1000;
    static constexpr int windowHeight = 448;

    /** A native title bar with a close button; keys are left to the host. */
    static constexpr int desktopStyle = juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton | juce::ComponentPeer::windowIgnoresKeyPresses;

private:
    void addGroup (std::unique_ptr<juce::GroupComponent>& group, const char* name, const char* caption,
                   juce::Rectangle<int> groupBounds, Zel::GUI::LoggerTextEditor& editor, juce::Rectangle<int> editorBounds);

    VeltroChordsProcessor* const processor;
    DocumentWindowLnF lnf;
    std::unique_ptr<juce::GroupComponent> inputGroup, pluginGroup, outputGroup;
    juce::String inputText, pluginText, outputText;
    Zel::GUI::LoggerTextEditor inputEditor { &inputText };
    Zel::GUI::LoggerTextEditor pluginEditor { &pluginText };
    Zel::GUI::LoggerTextEditor outputEditor { &outputText };
    Zel::Events::TimerCallback drainTimer;
    ForegroundFollower foreground { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiMonitorWindow)
};
