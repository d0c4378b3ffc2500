/*
 * Builds the mode column and the per-mode switches of the main panel. Each ParameterChoiceButton
 * reads the Mode parameter to know whether it is selected. On a completed click it writes its own
 * mode into the parameter, inside one change gesture. ModeButtons owns the three buttons, and its
 * watcher recolours all of them whenever the parameter moves, whoever moved it. ValuePerModeButton
 * flips a per-mode switch directly and repaints when a loaded state changes that switch. Corners,
 * outlines and rows are shares of each component's own size, so they follow any panel scale.
 */
#include "ModeButtons.h"

#include "PanelGeometry.h"
#include "gui/toolkit/FontManager.h"
#include "gui/toolkit/FractionalLayout.h"

namespace
{
/** Corner radius of the selected fill and of the switch outline, per unit of width. */
constexpr float cornerPerWidth = 0.08f;
// Outline thickness per unit of width: a 100-pixel switch draws a 2-pixel line with an 8-pixel
// corner.
constexpr float outlinePerWidth = 0.02f;

/** The mode column's buttons: their height and pitch as shares of the column's. */
constexpr auto columnHeight = (float) VC::PanelGeometry::areaOf (VC::PanelGeometry::Control::modeButtons).height;
// The column is 126 design units high, so rows are 30/126 of it and the pitch is 48/126. At that
// height the buttons start at 0, 48 and 96, and the last ends exactly at 126.
constexpr float buttonRows = (float) VC::PanelGeometry::modeButtonHeight / columnHeight;
constexpr float buttonPitch = (float) VC::PanelGeometry::modeButtonPitch / columnHeight;

struct ModeButtonText
{
    int mode;
    const char* caption;
    const char* help;
};

// Listed as modes 1 to 3 in order. The ModeButtons constructor takes captions by index while
// getButton picks members by mode, so the two orders must agree.
constexpr ModeButtonText modeButtonTexts[] = {
    { 1, "FIXED",
      ">1^1Fixed Mode ^2- A simple mode where the chord triggers on either side are automatically set as your "
      "target up /down chords. Play any chord trigger and pitch bend up/down" },
    { 2, "VELTRO",
      ">1^1Veltro Mode ^2- This mode allows you to bend between all chords freely. Play any chord trigger & "
      "manually select your target chord whilst holding the first trigger key - Pitch bend up/down" },
    { 3, "REAL TIME",
      ">1^1Real-time Mode ^2- Play a chord and hold down the sustain pedal (Home chord). Now, play your target "
      "chord and pitch bend up all whilst holding down the sustain pedal" },
};

} // namespace

//==============================================================================
ParameterChoiceButton::ParameterChoiceButton (const juce::String& captionText, ModeBoxParameter& p, int modeValue)
    : caption (captionText, juce::Justification::centred, Fonts::getButtonFont())
    , parameter (p)
    , value (modeValue)
{
    setName (captionText);
    addAndMakeVisible (caption);
    updateColours();
}

// Only a pressed button has a gesture open, so only a pressed one ends it.
ParameterChoiceButton::~ParameterChoiceButton()
{
    // A panel rebuilt between mouse down and up must not leave the host's gesture open.
    if (pressed)
        parameter.endChangeGesture();
}

bool ParameterChoiceButton::isSelected() const
{
    return value == parameter.getCurrentValue();
}

void ParameterChoiceButton::updateColours()
{
    caption.setColour (juce::Label::textColourId, juce::Colour (isSelected() ? selectedText : idleText));
    caption.repaint();
    repaint();
}

void ParameterChoiceButton::mouseDown (const juce::MouseEvent&)
{
    // Without this guard, a second mouse down before the up would begin a second gesture that gets
    // only one end.
    if (pressed)
        return;

    pressed = true;
    repaint();
    parameter.beginChangeGesture();
}

void ParameterChoiceButton::mouseUp (const juce::MouseEvent&)
{
    // With no matching mouse down there is no gesture to end.
    if (! pressed)
        return;

    // Clicking the mode that is already selected writes nothing, but the gesture begun on mouse
    // down is still closed below.
    if (value != parameter.getCurrentValue())
    {
        // The index is clamped into the choice list, so even a mode the parameter cannot place
        // writes a choice that exists.
        const auto index = juce::jlimit (0, parameter.choices.size() - 1, parameter.indexOfMode (value));
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) index));
    }

    parameter.endChangeGesture();
    pressed = false;
    repaint();
}

void ParameterChoiceButton::paint (juce::Graphics& g)
{
    // An unselected button draws only its caption over the panel's face.
    if (! isSelected())
        return;

    g.setColour (juce::Colour (selectedFill));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), (float) getWidth() * cornerPerWidth);
}

void ParameterChoiceButton::resized()
{
    caption.setBounds (getLocalBounds());
}

//==============================================================================
ModeButtons::ModeButtons (ModeBoxParameter& p)
    : parameter (p)
    , fixedButton (modeButtonTexts[0].caption, p, modeButtonTexts[0].mode)
    , veltroButton (modeButtonTexts[1].caption, p, modeButtonTexts[1].mode)
    , realTimeButton (modeButtonTexts[2].caption, p, modeButtonTexts[2].mode)
    , watcher (p, [this] {
        // Automation can move the parameter away from any button, so all three are recoloured, not
        // only the new choice.
        for (int mode = 1; mode <= 3; ++mode)
            getButton (mode).updateColours();
    })
{
    setName ("ModeButtons");

    for (const auto& text : modeButtonTexts)
    {
        auto& button = getButton (text.mode);
        addAndMakeVisible (button);
        button.setHelpText (text.help);
    }
}

ModeButtons::~ModeButtons() = default;

// Any mode other than 2 or 3 yields the FIXED button.
ParameterChoiceButton& ModeButtons::getButton (int mode) noexcept
{
    switch (mode)
    {
        case 2: return veltroButton;
        case 3: return realTimeButton;
        default: return fixedButton;
    }
}

void ModeButtons::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // Every button spans the full width; the i-th one starts i pitches down the column.
    for (int i = 0; i < 3; ++i)
        setFractionalBounds (getButton (i + 1), { 0.0f, h * buttonPitch * (float) i, w, h * buttonRows });
}

//==============================================================================
ValuePerModeButton::ValuePerModeButton (const juce::String& captionText, ValuePerMode& s)
    : caption (captionText, juce::Justification::centred, Fonts::getButtonFont())
    , perModeSwitch (&s)
{
    setName (captionText);
    addAndMakeVisible (caption);

    // A loaded state changes the switch. Its listeners run on the message
    // thread, and the record leaves the list with this button.
    switchLoaded.callback = [this] { repaint(); };
    perModeSwitch->listeners.add (switchLoaded);
}

ValuePerModeButton::~ValuePerModeButton() = default;

void ValuePerModeButton::mouseDown (const juce::MouseEvent&)
{
    // repaint only schedules a redraw, so the paint sees the value as toggled on the next line.
    repaint();
    perModeSwitch->toggleForCurrentMode();
}

void ValuePerModeButton::mouseUp (const juce::MouseEvent&)
{
    repaint();
}

void ValuePerModeButton::paint (juce::Graphics& g)
{
    if (! perModeSwitch->getForCurrentMode())
        return;

    // The stroke is centred on its path, so insetting by half the thickness keeps the whole line
    // inside the bounds. The jmax calls stop a component narrower than the line from getting a
    // negative size.
    const auto half = lineThickness * 0.5f;
    g.setColour (juce::Colour (outlineColour));
    g.drawRoundedRectangle (half, half, juce::jmax (0.0f, (float) getWidth() - lineThickness),
                            juce::jmax (0.0f, (float) getHeight() - lineThickness), cornerSize, lineThickness);
}

void ValuePerModeButton::resized()
{
    // Thickness and corner follow the width and are cached here for paint.
    lineThickness = (float) getWidth() * outlinePerWidth;
    cornerSize = (float) getWidth() * cornerPerWidth;
    caption.setBounds (getLocalBounds());
}
