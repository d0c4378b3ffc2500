#pragma once

#include "gui/editor/slots/ChordIcons.h"
#include "gui/editor/slots/NoteName.h"

/** What a chord face shows of its slot; the chord holder owns it and the face reads it. */
struct ChordFaceState
{
    /** Which mark the face carries. */
    enum class Highlight
    {
        none,
        sounding, ///< the house
        bendUp,   ///< the up arrow
        bendDown  ///< the down arrow
    };

    bool isEmpty = true;
    bool isPressed = false;
    bool isLearning = false;
    bool isActive = false;        ///< drawn as the edited slot
    float pressBrightness = 1.0f; ///< 0..1: how far the pressed centre is blended towards white
    Highlight highlight = Highlight::none;
    bool triggeredByClick = false; ///< a click pressed the slot's trigger parameter and awaits its release
};

/** The clickable face of a chord slot: a rounded square in the slot's colour
    (a radial glow from its centre while pressed), the trigger note's name or
    the highlight icon, and a red outline on the edited slot. Its mouse input
    is handled by the holder, which listens to it. Message thread only.
*/
class ChordHitBox : public juce::Component
{
public:
    /** All three outlive the face. */
    ChordHitBox (const int* triggerNote, const int* slotIndex, const ChordFaceState* state);
    ~ChordHitBox() override = default;

    /** Shows the icon of the current highlight in place of the note name, or the name again. */
    void updateHighlight();

    NoteName& getNoteName() noexcept { return noteName; }
    const juce::Path& getIcon() const noexcept { return icon; }

    /** The face's rounded square for a face of this size. */
    static juce::Rectangle<float> faceArea (float width, float height) noexcept;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void fitIcon();

    const int* triggerNote;
    const int* slotIndex;
    const ChordFaceState* state;
    NoteName noteName;
    juce::Path icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordHitBox)
};
