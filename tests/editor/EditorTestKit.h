#pragma once

#include "engine/VeltroChordsProcessor.h"
#include "gui/editor/MainGUI.h"
#include "gui/editor/PluginGUI.h"
#include "gui/editor/VeltroChordsEditor.h"
#include "toolkit/ToolkitTestHelpers.h"
#include "toolkit/WidgetTestHelpers.h"

#include <functional>
#include <memory>

/** A processor with its editor open on the desktop as a host shows it, and
    real mouse presses routed through the editor's window.
*/
namespace EditorTest
{

/** Records what a host hears from one parameter: gestures and values, in order. */
struct HostRecorder : juce::AudioProcessorParameter::Listener
{
    explicit HostRecorder (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }

    ~HostRecorder() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float value) override { events.add ("value " + juce::String (value, 2)); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
    juce::StringArray events;
};

/** The first component named name in root's tree (root included), depth first; null when none. */
juce::Component* findByName (juce::Component& root, const juce::String& name);

/** A component's bounds in the coordinates of an ancestor, transforms included. */
juce::Rectangle<float> boundsIn (juce::Component& ancestor, juce::Component& c);

struct OpenEditor
{
    /** prepare runs on the processor before the editor opens (a saved setting, say). */
    explicit OpenEditor (const std::function<void (VeltroChordsProcessor&)>& prepare = {});
    ~OpenEditor();

    /** The panel shown now; null while the credits view is shown. */
    VC::PluginGUI* panel() const;

    /** A child of the shown panel by component name. */
    juce::Component& child (const juce::String& name) const;

    /** The preset strips of the shown panel ask and warn into the void: their
        alert windows would take the mouse from the panel (an empty plug-in list
        asks for a scan as soon as a strip shows it).
    */
    void quietenPresetStrips();

    /** Mouse down, then up, at a point of target (its centre by default). */
    void click (juce::Component& target, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void mouseDown (juce::Component& target, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void mouseUp (juce::Component& target);

    VeltroChordsProcessor processor;
    std::unique_ptr<VC::VeltroChordsEditor> editor;

private:
    void send (juce::Component& target, juce::ModifierKeys mods);
};

/** The state block that a host saving off the message thread would get after
    every change seen so far (the saved-state cache's poll run past its quiet time).
*/
std::unique_ptr<juce::XmlElement> stateAHostWouldSave (VeltroChordsProcessor& processor);

/** Writes image as a PNG into the build folder's snapshot folder; returns the file. */
juce::File writeSnapshot (const juce::Image& image, const juce::String& name);

} // namespace EditorTest
