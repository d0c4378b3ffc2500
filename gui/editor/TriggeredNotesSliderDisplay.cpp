/*
 * Lays out and paints the bend visualiser from the display model and the engine's live bend and
 * voice offsets. resized turns the width into a per-semitone step, the circle, dot and outline
 * sizes, the clamping bounds and the lane heights. getDotArea, getTargetArea and dotY read that
 * geometry, so they give useful places only after a resize. paint draws the mode's target circles,
 * then the voice dots in the colour that getDotColour blends from the bend's distance to the
 * centre.
 */
#include "gui/editor/TriggeredNotesSliderDisplay.h"

#include "gui/editor/ChordColours.h"

#include <cmath>

namespace
{
// Sizes as shares of the width (8, 10 and 0.8 of the 697-unit design).
constexpr float circlePerWidth = 0.011477762f;
constexpr float dotPerWidth = 0.014347202f;
constexpr float outlinePerWidth = 0.0011477761f;

// The dots' lane outside FIXED mode: half the travel (a hair past it, as designed).
constexpr float midLane = 0.5000305f;

// paint draws at most this many voices, since it reads one voiceOffset entry per voice up to this
// index.
constexpr int numVoiceOffsets = 16;
}

TriggeredNotesSliderDisplay::TriggeredNotesSliderDisplay (ChordDisplayModel& modelToShow)
    : model (&modelToShow)
    , performance (&modelToShow.getPerformance())
{
    setName ("TriggeredNotesSliderDisplay");
    setHelpText (">1^13 Lane MPE visualiser ^2-An intuitive display that helps you visualise your chord bending easily");
}

TriggeredNotesSliderDisplay::~TriggeredNotesSliderDisplay() = default;

void TriggeredNotesSliderDisplay::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // With a width of 697, step is about 11.6, circle 8, dot 10 and outline 0.8.
    step = w / (float) numSemitones;
    circle = w * circlePerWidth;
    dot = w * dotPerWidth;
    outline = w * outlinePerWidth;

    // Circles and dots are centred in their semitone cell; the maximum of w - step keeps the
    // highest one inside the last cell.
    targetMinX = (step - circle) / 2.0f;
    targetMaxX = w - step;
    dotMinX = (step - dot) / 2.0f;
    dotMaxX = w - step;

    // topLaneY levels a circle's centre with a dot at the top of its travel (dot top at outline),
    // and bottomLaneY with a dot at the bottom (dot top at travel + outline).
    topLaneY = dot / 2.0f + outline - circle / 2.0f;
    travel = h - dot - 2.0f * outline;
    bottomLaneY = travel + topLaneY;
}

float TriggeredNotesSliderDisplay::dotY (int bend) const noexcept
{
    // Bend 16383 puts the dot at the top (y = outline), bend 0 at the bottom (y = travel +
    // outline).
    if (model->getMode() == PlayMode::fixed)
        return (float) (maxBend - bend) * travel / (float) maxBend + outline;

    return travel * midLane + outline;
}

juce::Rectangle<float> TriggeredNotesSliderDisplay::getDotArea (float position, int bend) const noexcept
{
    // jmax keeps jlimit's range valid when the width is under one step; positions below note 36 or
    // past the last cell are pinned to the edge cells.
    const auto x = juce::jlimit (dotMinX, juce::jmax (dotMinX, dotMaxX),
                                 (position - (float) lowestNote) * step + (step - dot) / 2.0f);
    return { x, dotY (bend), dot, dot };
}

juce::Rectangle<float> TriggeredNotesSliderDisplay::getTargetArea (int pitch, bool topLane) const noexcept
{
    const auto x = juce::jlimit (targetMinX, juce::jmax (targetMinX, targetMaxX),
                                 (float) (pitch - lowestNote) * step + (step - circle) / 2.0f);
    return { x, topLane ? topLaneY : bottomLaneY, circle, circle };
}

juce::Colour TriggeredNotesSliderDisplay::getDotColour (int bend) const noexcept
{
    // Hardly any blend near the centre, the full target colour at either end.
    const auto w = (float) std::pow (std::abs (bend - centre) / (double) centre, 4.0);

    switch (model->getMode())
    {
        case PlayMode::fixed:
            // Above the centre the dots blend towards the up slot, otherwise towards the down
            // slot; at the centre w is 0, so either gives the current colour.
            return getChordColour (model->getCurrentSlot())
                .interpolatedWith (getChordColour (bend > centre ? model->getUpSlot() : model->getDownSlot()), w);
        case PlayMode::veltro:
            return getChordColour (model->getCurrentSlot()).interpolatedWith (getChordColour (model->getUpSlot()), w);
        case PlayMode::realTime:
        default:
            break;
    }

    const juce::Colour home (realTimeHomeColour);
    // The home colour stays unblended while there are no up notes.
    return model->getUpNotes() != nullptr ? home.interpolatedWith (juce::Colour (realTimeTargetColour), w) : home;
}

void TriggeredNotesSliderDisplay::paint (juce::Graphics& g)
{
    const auto* voices = model->getCurrentNotes();

    if (! model->isChordSounding() || voices == nullptr)
        return;

    const auto drawTargets = [&] (const ChordNoteList* targets, bool topLane, juce::Colour colour) {
        if (targets == nullptr)
            return;

        g.setColour (colour);

        for (auto& note : *targets)
            g.drawEllipse (getTargetArea (note.getSoundingPitch(), topLane), outline);
    };

    const auto mode = model->getMode();

    if (mode == PlayMode::fixed)
    {
        drawTargets (model->getUpNotes(), true, getChordColour (model->getUpSlot()));
        drawTargets (model->getDownNotes(), false, getChordColour (model->getDownSlot()));
    }
    else if (mode == PlayMode::veltro)
    {
        drawTargets (model->getUpNotes(), true, getChordColour (model->getUpSlot()));
    }
    else
    {
        drawTargets (model->getUpNotes(), true, juce::Colour (realTimeTargetColour));
    }

    // The dots last, over the circles.
    const auto bend = juce::jlimit (0, maxBend, performance->bend.load (std::memory_order_relaxed));
    g.setColour (getDotColour (bend));

    const auto count = juce::jmin ((int) voices->size(), numVoiceOffsets);

    for (int i = 0; i < count; ++i)
    {
        const auto offset = performance->voiceOffset[(size_t) i].load (std::memory_order_relaxed);
        // The voice's offset moves it sideways: note 60 with offset 0.5 sits half a step right of
        // note 60.
        g.fillEllipse (getDotArea ((float) (*voices)[(size_t) i].noteNumber + offset, bend));
    }
}
