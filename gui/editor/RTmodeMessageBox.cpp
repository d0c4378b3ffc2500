/*
 * Paints a two-line instruction box for REAL TIME mode. stepOf reduces five inputs from the
 * display model to one Step: whether the home and target note lists are empty, the home-collecting
 * flag, the bend-ended flag and the sustain pedal. getMessage then indexes a table of prebuilt
 * string pairs with that step. The table is built once on first use from the constexpr rows, so
 * paint only looks up and draws. resized scales the font to the box height, and paint places each
 * non-empty line at fractions of a 536 x 61 design.
 */
#include "gui/editor/RTmodeMessageBox.h"

#include "gui/toolkit/FontManager.h"
#include "gui/toolkit/Palette.h"

#include <array>

namespace
{
using Palette::grey;
using Palette::red;

/** The player's situation, in the order in which the messages are chosen. */
enum class Step
{
    // Enumerator order must match the rows array: getMessage casts the Step to an index into it,
    // and count sizes both arrays.
    releasePedal,
    playChord,
    lockHome,
    pedalPlayTarget,
    pedalContinue,
    pedalBend,
    continueBending,
    bend,
    playTargetAfterBend,
    playTarget,
    count
};

// One message as two texts with packed colours; an empty text means that line is not drawn.
struct Row
{
    const char* first;
    juce::uint32 firstColour;
    const char* second;
    juce::uint32 secondColour;
};

// One row per step, in Step order.
constexpr std::array<Row, (size_t) Step::count> rows { {
    { "RELEASE THE SUSTAIN PEDAL", red, "", red },
    { "PLAY ANY CHORD", red, "", red },
    { "NOW PRESS THE SUSTAIN PEDAL (OR) PITCH BEND UP", red, "TO LOCK THE HOME CHORD", red },
    { "YOUR HOME CHORD IS LOCKED.", grey, "NOW PLAY ANY OTHER CHORD WHILE HOLDING THE SUSTAIN PEDAL", red },
    { "PLAY ANY OTHER CHORD TO CONTINUE VELTRO CHORD BENDING (OR)", red, "RELEASE SUSTAIN TO STOP", red },
    { "PITCH BEND UP/DOWN", red, "", red },
    { "PLAY ANY OTHER CHORD TO CONTINUE VELTRO CHORD BENDING", red, "", red },
    { "PITCH BEND UP/DOWN", red, "", red },
    { "HOME CHORD IS LOCKED.", grey, "NOW PLAY ANY OTHER CHORD", red },
    { "HOME CHORD IS LOCKED.", grey, "NOW PLAY ANY OTHER CHORD (OR) PITCH BEND UP/DOWN TO STOP", red },
} };

// The checks run in priority order: a missing home chord outranks everything, then home
// collecting, then the pedal, then whether a target exists; bendEnded only picks between two
// variants. Example: home present, not collecting, pedal up, target present, bend not ended gives
// Step::bend.
Step stepOf (const ChordDisplayModel& model)
{
    const auto pedal = model.isSustainPedalDown();
    const auto noHome = model.getHomeNotes().empty();
    const auto noTarget = model.getTargetNotes().empty();
    const auto bendEnded = model.hasBendEnded();

    // With no home chord, a pedal still held must be released before the player is asked for a
    // chord.
    if (noHome)
        return pedal ? Step::releasePedal : Step::playChord;

    if (model.isCollectingHome())
        return Step::lockHome;

    if (pedal)
    {
        if (noTarget)
            return Step::pedalPlayTarget;

        return bendEnded ? Step::pedalContinue : Step::pedalBend;
    }

    if (! noTarget)
        return bendEnded ? Step::continueBending : Step::bend;

    return bendEnded ? Step::playTargetAfterBend : Step::playTarget;
}

/** The rows as strings, made once so that painting allocates nothing. */
const std::array<RTmodeMessageBox::Message, (size_t) Step::count>& messages()
{
    // A function-local static is initialised once on the first call, so every later call returns
    // the same array.
    static const auto made = [] {
        std::array<RTmodeMessageBox::Message, (size_t) Step::count> m;

        for (size_t i = 0; i < rows.size(); ++i)
            m[i] = { { rows[i].first, juce::Colour (rows[i].firstColour) },
                     { rows[i].second, juce::Colour (rows[i].secondColour) } };

        return m;
    }();

    return made;
}

// The layout on the 536 x 61 design.
constexpr float lineX = 20.0f / 536.0f;
constexpr float lineWidth = 510.0f / 536.0f;
constexpr float lineHeight = 14.0f / 61.0f;
constexpr float firstLineY = 17.0f / 61.0f;
constexpr float secondLineY = 34.0f / 61.0f;
}

RTmodeMessageBox::RTmodeMessageBox (ChordDisplayModel* modelToShow)
    : model (modelToShow)
    , font (Fonts::getButtonFont (14.0f))
{
    jassert (model != nullptr);
    // Opaque is allowed because paint fills the whole area before drawing text.
    setOpaque (true);
}

RTmodeMessageBox::~RTmodeMessageBox() = default;

const RTmodeMessageBox::Message& RTmodeMessageBox::getMessage (const ChordDisplayModel& model)
{
    return messages()[(size_t) stepOf (model)];
}

void RTmodeMessageBox::resized()
{
    // The font height is 14/61 of the box height: a 61-pixel box gives 14, a 122-pixel box gives
    // 28.
    font.setHeight ((float) getHeight() * lineHeight);
    repaint();
}

void RTmodeMessageBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (Palette::light));

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto& message = getMessage (*model);
    g.setFont (font);

    // At the 536 x 61 design size a line sits at x 20, width 510 and height 14, with y 17 for the
    // first line and 34 for the second. The final true lets drawText shorten text that does not
    // fit.
    const auto drawLine = [&] (const Line& line, float y) {
        if (line.text.isEmpty())
            return;

        g.setColour (line.colour);
        g.drawText (line.text,
                    juce::roundToInt (w * lineX), juce::roundToInt (h * y),
                    juce::roundToInt (w * lineWidth), juce::roundToInt (h * lineHeight),
                    juce::Justification::centredLeft, true);
    };

    drawLine (message.first, firstLineY);
    drawLine (message.second, secondLineY);
}
