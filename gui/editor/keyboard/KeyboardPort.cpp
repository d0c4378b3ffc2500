#include "gui/editor/keyboard/KeyboardPort.h"

#include "gui/toolkit/Palette.h"

namespace
{
const juce::Colour thumbColour { Palette::paleGrey };
const juce::Colour thumbUnderMouse { 0xffe2e2e2 };
constexpr float thumbCorner = 4.0f;

// The drawn thumb is half the scroll bar's own and travels the whole track.
constexpr float thumbTravel = 2.25f;

// Fractions of the port: the keyboard's size and the scroll bar's thickness.
constexpr auto designHeight = (float) VC::PanelGeometry::areaOf (VC::PanelGeometry::Control::keyboardPort).height;
constexpr float keyboardWidth = 10.0f / 7.0f;
constexpr float keyboardHeight = 71.0f / designHeight;
constexpr float scrollBarThickness = 5.0f / designHeight;
}

void portLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                     bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                     bool isMouseOver, bool)
{
    juce::Rectangle<int> thumb;

    if (isScrollbarVertical)
    {
        thumb = { x + 1, thumbStartPosition + 1, width - 2, thumbSize - 2 };
    }
    else
    {
        const auto w = thumbSize / 2 - 2;
        auto left = (int) (thumbTravel * (float) thumbStartPosition) + 1;

        // Keep the thumb's far end on the track at the end of its travel.
        left = juce::jmin (left, x + width - 1 - w);
        thumb = { left, y + 1, w, height - 2 };
    }

    if (thumb.getWidth() <= 2 || thumb.getHeight() <= 2)
        return;

    g.setColour (isMouseOver ? thumbUnderMouse : thumbColour);
    g.fillRoundedRectangle (thumb.toFloat(), thumbCorner);
}

//==============================================================================
KeyboardPort::KeyboardPort (EditedSlot* editedSlot, ChordTable& table, ChordDisplayModel& model)
    : keyboard (editedSlot, table, model)
{
    setName ("KeyboardPort");
    setWantsKeyboardFocus (false);
    viewport.setWantsKeyboardFocus (false);
    viewport.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (viewport);
    viewport.setViewedComponent (&keyboard, false);
}

KeyboardPort::~KeyboardPort()
{
    viewport.setLookAndFeel (nullptr);
}

void KeyboardPort::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // A port too small to mean anything (hidden, or laid out at 1 x 1 by a host
    // while it embeds the editor) neither keeps nor changes the remembered
    // position: the viewport clamps its own to what fits, and the next real
    // size takes up the saved one.
    if (w < smallestMeaningfulWidth)
    {
        rememberScrolledPosition();
        firstLayout = true;
        viewport.setBounds (0, 0, w, h);
        return;
    }

    rememberScrolledPosition();
    firstLayout = false;

    viewport.setBounds (0, 0, w, h);

    auto thickness = (int) ((float) h * scrollBarThickness);

    if (thickness == 0)
        thickness = getLookAndFeel().getDefaultScrollbarWidth();

    if (thickness != viewport.getScrollBarThickness())
        viewport.setScrollBarThickness (thickness);

    keyboard.setBounds (0, 0, juce::roundToInt ((float) w * keyboardWidth),
                        juce::roundToInt ((float) h * keyboardHeight));
    viewport.setViewPosition (juce::roundToInt (savedViewProportion * (double) w), 0);
    lastSetViewX = viewport.getViewPositionX();
    lastWidth = w;
}

void KeyboardPort::rememberScrolledPosition()
{
    const auto shownX = viewport.getViewPositionX();

    if (! firstLayout && shownX != lastSetViewX && lastWidth > 0)
        savedViewProportion = (double) shownX / (double) lastWidth;
}
