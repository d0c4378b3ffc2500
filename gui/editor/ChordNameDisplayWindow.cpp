/*
 * Places the three chord-name components, the pedal lamp and three icons on the strip, and paints
 * the icons. Every position is a share of the strip's size, taken from a design frame as wide as
 * the slider section and 27 high, so resized() scales everything with the window. The name
 * components and paint() read the model's slot indices through references, so colours follow each
 * model refresh without being passed in. A watcher of the engine's pedal flag switches the lamp.
 */
#include "gui/editor/ChordNameDisplayWindow.h"

#include "gui/editor/ChordColours.h"
#include "gui/editor/PanelGeometry.h"
#include "gui/toolkit/FontManager.h"
#include "gui/toolkit/FractionalLayout.h"
#include "gui/toolkit/Palette.h"

namespace
{
// The icons' outlines, drawn on the proportions of the boxes they fill.
constexpr const char* upArrowPath = "M6 0 L12 5.5 L8.2 5.5 L8.2 9 L3.8 9 L3.8 5.5 L0 5.5 Z";
constexpr const char* downArrowPath = "M6 9 L12 3.5 L8.2 3.5 L8.2 0 L3.8 0 L3.8 3.5 L0 3.5 Z";
constexpr const char* housePath = "M6 0 L12 5.2 L10.4 5.2 L10.4 10.5 L7.3 10.5 L7.3 7.2 L4.7 7.2 L4.7 10.5 "
                                  "L1.6 10.5 L1.6 5.2 L0 5.2 Z";

/** A position on the 697 x 27 design, as shares of the window's width and height. */
struct Box
{
    // The fields are shares, not pixels; in() multiplies them by the window's width and height.
    float x, y, width, height;

    juce::Rectangle<float> in (float w, float h) const { return { x * w, y * h, width * w, height * h }; }
};

// The strip spans the slider section's width.
constexpr auto designWidth = (float) VC::PanelGeometry::areaOf (VC::PanelGeometry::Control::sliderSection).width;
constexpr float designHeight = 27.0f;
constexpr float nameWidth = 110.0f / designWidth;
// On the 27-high design the names start 3 down and are 21 high: 3/27 ≈ 0.111 and 21/27 ≈ 0.778.
constexpr float nameY = 3.0f / designHeight;
constexpr float nameHeight = 21.0f / designHeight;
constexpr float iconWidth = 12.0f / designWidth;

// Each name box starts 139 design units after the one before (208, 347, 486), and each icon sits
// 20 units left of its name.
constexpr Box downNameBox { 208.0f / designWidth, nameY, nameWidth, nameHeight };
constexpr Box currentNameBox { 347.0f / designWidth, nameY, nameWidth, nameHeight };
constexpr Box upNameBox { 486.0f / designWidth, nameY, nameWidth, nameHeight };
constexpr Box lampBox { 629.0f / designWidth, 2.0f / designHeight, 60.0f / designWidth, 24.0f / designHeight };
// Arrow boxes are two thirds of an icon wide and 0.778 / 2.5 ≈ 0.311 of the height high. Their y
// is already a share of the height, so it is not divided by the design height.
constexpr Box downArrowBox { 188.0f / designWidth * 1.009f, 0.35f, iconWidth / 1.5f, nameHeight / 2.5f };
constexpr Box houseBox { 327.0f / designWidth, 0.3f, iconWidth, nameHeight * 0.5f };
constexpr Box upArrowBox { 466.0f / designWidth * 1.004f, 0.35f, iconWidth / 1.5f, nameHeight / 2.5f };

void fitInto (juce::Path& path, juce::Rectangle<float> box)
{
    // Maps the path's present bounds onto the box without keeping proportions, so an already
    // fitted path ends up filling the new box, whatever box it filled before.
    path.applyTransform (path.getTransformToScaleToFit (box, false));
}
}

ChordNameDisplayWindow::ChordNameDisplayWindow (ChordDisplayModel& modelToShow)
    : model (&modelToShow)
    , downNameComp (&modelToShow.getDownSlot())
    , upNameComp (&modelToShow.getUpSlot())
    , currentNameComp (&modelToShow.getCurrentSlot())
    , sustainLamp ("Sustain", 0.6f, juce::Justification::centred, juce::Colour (Palette::red),
                   Fonts::embedded (Palette::monoFont, Palette::textHeight))
    , upArrow (juce::Drawable::parseSVGPath (upArrowPath))
    , house (juce::Drawable::parseSVGPath (housePath))
    , downArrow (juce::Drawable::parseSVGPath (downArrowPath))
    , pedalWatcher (modelToShow.getSustainPedalFlag(), [this] { sustainLamp.setVisible (pedalWatcher.getLastValue()); })
{
    setName ("ChordNameDisplayWindow");
    addAndMakeVisible (downNameComp);
    addAndMakeVisible (currentNameComp);
    addAndMakeVisible (upNameComp);

    // Hidden until the pedal first changes: a pedal held while the editor opens shows nothing.
    addChildComponent (sustainLamp);

    // The caption ignores the mouse; the lamp takes hovering so that its help text shows.
    sustainLamp.setInterceptsMouseClicks (true, false);

    downNameComp.setHelpText (">1^1Chord Name Display ^2- Pitchbend Down destination chord");
    currentNameComp.setHelpText (">1^1Chord Name Display ^2- Displays the name of the chord that is triggered");
    upNameComp.setHelpText (">1^1Chord Name Display ^2- Pitchbend Up destination chord");
    sustainLamp.setHelpText (">1^1Sustain Status ^2- Lights up when sustain pedal is pressed");
}

ChordNameDisplayWindow::~ChordNameDisplayWindow() = default;

void ChordNameDisplayWindow::paint (juce::Graphics& g)
{
    // Each icon takes the colour of the same slot as the name beside it; the names paint in their
    // own components.
    g.setColour (getChordColour (model->getUpSlot()));
    g.fillPath (upArrow);
    g.setColour (getChordColour (model->getCurrentSlot()));
    g.fillPath (house);
    g.setColour (getChordColour (model->getDownSlot()));
    g.fillPath (downArrow);
}

void ChordNameDisplayWindow::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    setFractionalBounds (downNameComp, downNameBox.in (w, h));
    setFractionalBounds (currentNameComp, currentNameBox.in (w, h));
    setFractionalBounds (upNameComp, upNameBox.in (w, h));
    setFractionalBounds (sustainLamp, lampBox.in (w, h));

    // The paths are transformed in place, so getDownArrowBounds and the others report the boxes of
    // the last resize.
    fitInto (downArrow, downArrowBox.in (w, h));
    fitInto (house, houseBox.in (w, h));
    fitInto (upArrow, upArrowBox.in (w, h));
}
