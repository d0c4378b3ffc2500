#pragma once

#include "OwnStateAccess.h"
#include "PluginLoader.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A host's window around a plug-in's editor; it follows the editor's size, as
    hosts do. A top-level window of its own, or embedded in a native window of
    the host's (given as nativeParent, position then inside it), which the host
    may show only after the plug-in has made its editor, as Ardour does.
*/
class HostWindow : public juce::Component,
                   private juce::ComponentListener
{
public:
    HostWindow (juce::AudioProcessorEditor* pluginEditor, juce::Point<int> position, void* nativeParent = nullptr)
        : editor (pluginEditor)
    {
        setOpaque (true);
        addAndMakeVisible (*editor);
        editor->addComponentListener (this);
        setBounds (editor->getBounds().withPosition (position));
        addToDesktop (0, nativeParent);
        setVisible (true);
    }

    ~HostWindow() override
    {
        editor->removeComponentListener (this);
        editor.reset();
        removeFromDesktop();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::magenta); }

    juce::AudioProcessorEditor& getEditor() const { return *editor; }

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            setSize (editor->getWidth(), editor->getHeight());
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** Opens the editor and waits until the host window has taken its size (in a
    native window of the host's when nativeParent is given).
*/
inline std::unique_ptr<HostWindow> openEditor (juce::AudioPluginInstance& plugin, juce::Point<int> position,
                                               juce::Point<int> expectedSize, void* nativeParent = nullptr)
{
    auto* editor = plugin.createEditorIfNeeded();

    if (editor == nullptr)
        return {};

    auto window = std::make_unique<HostWindow> (editor, position, nativeParent);
    waitUntil ([&] { return window->getWidth() == expectedSize.x && window->getHeight() == expectedSize.y; });
    return window;
}

#if JUCE_LINUX
/** The X11 Window of a component on the desktop. */
inline unsigned long nativeWindow (juce::Component& c)
{
    return (unsigned long) (juce::pointer_sized_uint) c.getPeer()->getNativeHandle();
}
#endif
