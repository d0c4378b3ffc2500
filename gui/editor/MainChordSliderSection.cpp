/*
 * Stacks the chord-name strip over the visualiser and paints the VELTRO instruction line over
 * both. getGuidanceText picks one fixed text from the model's snapshot flags and its live pedal
 * flag, and paintOverChildren draws that text into the area resized() measured. The pedal watcher
 * repaints only that area, because the pedal is read live and not through a model refresh.
 */
#include "gui/editor/MainChordSliderSection.h"

#include "gui/toolkit/FontManager.h"
#include "gui/toolkit/FractionalLayout.h"

namespace
{
// The layout on the 697 x 94 design: the name strip is 27 high, the
// visualiser 56 high from y 28; the instruction line follows the width.
constexpr float namesHeight = 0.28723404f;
constexpr float visualiserY = 0.29787233f;
constexpr float visualiserHeight = 0.59574467f;
// These values are measured by width, not height: at 697 wide the font is 10 high and the line
// runs from y 72, 18 high.
constexpr float guidanceFontPerWidth = 0.014347202f;
constexpr float guidanceYPerWidth = 0.103299856f;
constexpr float guidanceHeightPerWidth = 0.025824964f;

/** The VELTRO instructions, from the first step of a bend to its end. */
enum class Guidance
{
    holdATrigger,
    continueOrReturn,
    bendUp,
    tapWithPedal,
    tapWhileHolding,
    none
};

// The array follows the enum's order, so a new step needs its text at the same position; none maps
// to the empty string.
const juce::String& textOf (Guidance step)
{
    // Made once, so that painting allocates nothing.
    static const juce::String texts[] {
        "PLAY AND HOLD ANY CHORD TRIGGER",
        "CONTINUE TAPPING AND PITCH BEND UP (OR) TAP THE SAME TRIGGER AGAIN TO BEND TO THE HOME CHORD",
        "NOW, PITCH BEND UP",
        "NOW, TAP ANY OTHER CHORD TRIGGER",
        "NOW, TAP ANY OTHER CHORD TRIGGER ON YOUR KEYBOARD WHILE HOLDING YOUR INITIAL CHORD TRIGGER",
        {},
    };

    return texts[(size_t) step];
}
}

MainChordSliderSection::MainChordSliderSection (ChordDisplayModel& modelToShow)
    : model (&modelToShow)
    , visualiser (modelToShow)
    , nameDisplay (modelToShow)
    , guidanceFont (Fonts::getButtonFont())
    , pedalWatcher (modelToShow.getSustainPedalFlag(), [this] {
        // Outside VELTRO no text depends on the pedal, so nothing is repainted.
        if (model->getMode() == PlayMode::veltro)
            repaint (guidanceArea);
    })
{
    setName ("MainChordSliderSection");
    addAndMakeVisible (visualiser);
    addAndMakeVisible (nameDisplay);
}

MainChordSliderSection::~MainChordSliderSection() = default;

const juce::String& MainChordSliderSection::getGuidanceText (const ChordDisplayModel& m)
{
    if (m.getMode() != PlayMode::veltro)
        return textOf (Guidance::none);

    // The steps are checked in order from the earliest, so a sounding chord without a current note
    // list still asks for a trigger.
    if (! m.isChordSounding() || m.getCurrentNotes() == nullptr)
        return textOf (Guidance::holdATrigger);

    if (m.hasBendEnded())
        return textOf (Guidance::continueOrReturn);

    if (m.isTargetTapped())
        return textOf (Guidance::bendUp);

    // Only this last step reads the pedal.
    return textOf (m.isSustainPedalDown() ? Guidance::tapWithPedal : Guidance::tapWhileHolding);
}

void MainChordSliderSection::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    setFractionalBounds (nameDisplay, { 0.0f, 0.0f, w, h * namesHeight });
    setFractionalBounds (visualiser, { 0.0f, h * visualiserY, w, h * visualiserHeight });

    guidanceFont.setHeight (w * guidanceFontPerWidth);
    guidanceArea = { 0, (int) (w * guidanceYPerWidth), getWidth(), (int) (w * guidanceHeightPerWidth) };
}

void MainChordSliderSection::paintOverChildren (juce::Graphics& g)
{
    const auto& text = getGuidanceText (*model);

    // An empty text is the none step, so in every mode but VELTRO nothing is drawn.
    if (text.isEmpty())
        return;

    g.setColour (juce::Colour (guidanceColour));
    g.setFont (guidanceFont);
    g.drawFittedText (text, guidanceArea, juce::Justification::centred, 1, 1.0f);
}
