#pragma once

#include "LinkParamtersWindow.h"
#include "gui/toolkit/DocumentWindowLnF.h"
#include "gui/toolkit/ForegroundFollower.h"
#include "foundation/events/SharedTimer.h"
#include "hosting/ForwardingSlots.h"
#include "hosting/HostManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

/** The desktop window that shows the hosted instrument's own editor (JUCE's
    generic editor when it has none), with two title-bar buttons: "MPE Guide"
    opens the MPE set-up guide in a call-out, "Link Parameters" the
    parameter-linking window. It stays on top while the host's process is in
    front and hides while another process's window is.

    The host manager creates, owns and deletes it and lends it the fields it
    keeps across windows (position, last-open and keep flags). Message thread only.
*/
class PluginWindow : public juce::DocumentWindow
{
public:
    /** instance must outlive the window. position, windowLastOpen, keepWindow and
        forwarding belong to the host manager and outlive the window too.
        onClose deletes this window; it is called last in closeButtonPressed.
        showGuide: the guide opens right after the window.
    */
    PluginWindow (juce::AudioProcessor& instance,
                  juce::Point<int>* position,
                  bool* windowLastOpen,
                  bool* keepWindow,
                  ForwardingSlots* forwarding,
                  std::function<bool()> isEditorShowing,
                  std::function<std::optional<bool>()> isEditorInFront,
                  std::function<void()> onFocusGained,
                  std::function<void()> onClose,
                  bool showGuide);
    ~PluginWindow() override;

    /** The host manager's window factory: a window built from its setup. */
    static std::unique_ptr<juce::DocumentWindow> create (const HostManager::PluginWindowSetup& setup);

    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType) override {}
    void resized() override;
    void visibilityChanged() override;

    /** The user closed the window: it stays closed when the plug-in's editor
        opens next, unless the editor was hidden at the time; the keep flag is
        cleared. Then onClose, which deletes the window.
    */
    void closeButtonPressed() override;

    /** Hides the window behind another process's window, shows it again when
        the host comes back to the front; then it takes the keyboard focus,
        unless the host came back with the window that holds the plug-in's
        editor (a click there must reach the editor, not be taken from it).
    */
    ForegroundFollower& getForeground() noexcept { return foreground; }

    /** "MPE Guide": opens the guide, or closes it when it is open. */
    void toggleGuide();

    /** "Link Parameters": opens the linking window, or closes it when it is open. */
    void toggleLinkWindow();

    juce::TextButton& getGuideButton() noexcept { return guideButton; }
    juce::TextButton& getLinkButton() noexcept { return linkButton; }
    juce::AudioProcessorEditor* getInstanceEditor() const noexcept { return editor.get(); }
    LinkParamtersWindow* getLinkWindow() const noexcept { return linkWindow.get(); }
    juce::CallOutBox* getGuideCallout() const;

    /** Windows narrower than this show "?" and "Link" in the title bar. */
    static constexpr int narrowTitleWidth = 619;

    static const juce::Colour keptBackground;
    static const juce::Colour normalBackground;

private:
    void placeOnScreen (juce::Point<int> topLeft);

    DocumentWindowLnF lnf;
    juce::LookAndFeel_V4 genericEditorLnf;
    juce::AudioProcessor* const instance;
    juce::Point<int>* const position;
    bool* const windowLastOpen;
    bool* const keepWindow;
    ForwardingSlots* const forwarding;
    std::function<void()> onFocusGained;
    std::function<void()> onClose;
    std::function<bool()> isEditorShowing;
    std::function<std::optional<bool>()> isEditorInFront;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<LinkParamtersWindow> linkWindow;
    juce::TextButton guideButton { "MPE Guide" };
    juce::TextButton linkButton { "Link Parameters" };
    juce::Component::SafePointer<juce::Component> guideCallout;
    ForegroundFollower::Focus focusOnReturn() const;

    ForegroundFollower foreground { *this, [this] { grabKeyboardFocus(); }, [this] { return focusOnReturn(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginWindow)
};
