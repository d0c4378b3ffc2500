#pragma once

#include "gui/editor/PanelGeometry.h"
#include "gui/editor/keyboard/Keyboard.h"
#include "engine/state/EditedSlot.h"

/** Draws only the scroll bar's thumb: a light rounded bar, a shade lighter
    under the mouse.
*/
class portLookAndFeel : public juce::LookAndFeel_V4
{
public:
    portLookAndFeel() = default;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (portLookAndFeel)
};

/** The keyboard in a sideways-scrolling viewport: the keyboard is 10/7 of the
    frame's width, and a resize keeps it scrolled to the same proportion of its
    width. Message thread only.
*/
class KeyboardPort : public juce::Component
{
public:
    /** Design width and the scroll position shown at it. */
    static constexpr int designWidth = VC::PanelGeometry::areaOf (VC::PanelGeometry::Control::keyboardPort).width;
    static constexpr int designViewX = 138;

    /** Narrower layouts leave the remembered scroll position alone: at such a
        width the keyboard barely scrolls, and rounding would lose the position.
    */
    static constexpr int smallestMeaningfulWidth = 100;

    KeyboardPort (EditedSlot* editedSlot, ChordTable& table, ChordDisplayModel& model);
    ~KeyboardPort() override;

    VC::Keyboard& getKeyboard() noexcept { return keyboard; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    void resized() override;

private:
    /** Takes the viewport's position as the one to keep, unless it is still
        the one this port last set: reading back its own rounded position at
        every resize would let the keyboard creep a pixel per resize.
    */
    void rememberScrolledPosition();

    VC::Keyboard keyboard;
    juce::Viewport viewport { "Viewport" };
    double savedViewProportion = (double) designViewX / (double) designWidth; ///< scroll position / port width
    int lastWidth = designWidth;
    int lastSetViewX = designViewX;
    bool firstLayout = true; ///< the viewport's own position means nothing yet (first or after a tiny layout)
    portLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardPort)
};
