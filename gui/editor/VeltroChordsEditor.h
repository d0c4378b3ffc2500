#pragma once

#include <optional>

#include "gui/toolkit/HelpDisplay.h"
#include "gui/toolkit/InstantImage.h"
#include "gui/toolkit/OwnedAlert.h"
#include "gui/toolkit/PluginLnF.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class VeltroChordsProcessor;

namespace VC
{
class MainGUI;
} // namespace VC

/** The editor's constrainer: the base's minimum size and fixed aspect ratio,
    then the size is shrunk (ratio kept) until it fits the screen's user area
    less the native window's frame. Tells its editor when a live resize starts
    and ends. Message thread only.
*/
class BorderBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    BorderBoundsConstrainer() = default;

    /** The editor that this constrains, for its window frame and screen
        position (not owned; null for none).
    */
    void setEditor (juce::Component* newEditor) noexcept { editor = newEditor; }

    /** Called with true when a live resize starts and with false when it ends
        (the editor shows a still picture of itself meanwhile). May be empty.
    */
    std::function<void (bool isResizing)> onLiveResize;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;
    void resizeStart() override;
    void resizeEnd() override;

    /** The area the editor must fit into: all displays' user areas (tests replace it). */
    std::function<juce::Rectangle<int>()> getScreenArea;

    /** The native window's frame: the editor's window frame, none without a window (tests replace it). */
    std::function<juce::BorderSize<int>()> getWindowFrame;

    /** Where the editor's top-left corner is on the screen: the editor's own
        position while it is on screen, none otherwise (tests replace it).
    */
    std::function<std::optional<juce::Point<int>>()> getEditorScreenPosition;

private:
    juce::Component* editor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BorderBoundsConstrainer)
};

namespace VC
{

/** The plug-in's editor: a frame around the main GUI and the help tray along
    its bottom edge. It owns the sizing rules (design 942 x 390, 430 with the
    help tray, scaled by width, never below 600 x 273, inside the screen),
    keeps the scale in the processor state, shows a still picture of itself
    during a live resize, and couples the hosted instrument's window to its own
    visibility and focus. Message thread only.
*/
class VeltroChordsEditor : public juce::AudioProcessorEditor,
                           private juce::AsyncUpdater
{
public:
    explicit VeltroChordsEditor (VeltroChordsProcessor& processor);
    ~VeltroChordsEditor() override;

    /** Sets the size for a design height (390 or 430) from the screen and the
        saved multiplier; the position stays.
    */
    void resizeForDesignHeight (int designHeight);

    /** Shows the help tray exactly when the state says so, then sizes the
        editor for the matching design height.
    */
    void applyHelpTrayState();

    /** Replaces the main GUI with a new one on top of the other children. */
    void buildMainGUI();

    /** true: takes a picture of the editor and shows it instead of the main
        GUI; false: shows the main GUI again. Lays the editor out either way.
    */
    void showResizeSnapshot (bool show);

    /** How many editors exist in this process (message thread). */
    static int getLiveEditorCount() noexcept { return liveEditorCount; }

    MainGUI* getMainGUI() const noexcept { return mainGUI.get(); }
    HelpDisplay& getHelpTray() const noexcept { return *helpTray; }
    const InstantImage& getResizeSnapshot() const noexcept { return resizeSnapshot; }
    BorderBoundsConstrainer& getBoundsConstrainer() noexcept { return constrainer; }
    PluginLnF& getPluginLookAndFeel() noexcept { return lookAndFeel; }

    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void focusGained (FocusChangeType) override;
    void resized() override;

    /** The editor's fill behind its children. */
    static constexpr juce::uint32 backgroundColour = 0xffcbcbcb;

private:
    void handleAsyncUpdate() override;
    void showHostAlerts();

    VeltroChordsProcessor& owner;
    PluginLnF lookAndFeel;
    BorderBoundsConstrainer constrainer;
    InstantImage resizeSnapshot;
    std::unique_ptr<HelpDisplay> helpTray;
    std::unique_ptr<MainGUI> mainGUI;

    /** The hosted instrument's alerts and questions, in front of the editor and closed with it. */
    OwnedAlert hostAlert;

    static int liveEditorCount;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltroChordsEditor)
};

} // namespace VC
