#pragma once

#include "engine/state/EditedSlot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** True for the pitch classes of the white piano keys (0, 2, 4, 5, 7, 9, 11). */
bool isWhiteKey (int pitchClass) noexcept;

namespace VC
{

/** One key of the on-screen keyboard: a press flips its selection at once (so
    it answers before the chord changes), a release runs onClick. Message
    thread only.
*/
class Key : public juce::Component
{
public:
    explicit Key (int midiNote);
    ~Key() override = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    int getNote() const noexcept { return note; }
    bool isSelected() const noexcept { return selected; }
    bool isHovered() const noexcept { return hover; }
    void setSelected (bool on);

    std::function<void()> onClick = [] {};

private:
    int note;
    bool selected = false;
    bool hover = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Key)
};

} // namespace VC

/** The keyboard's key as drawn: a rounded bar in the edited slot's colour when
    selected, that colour faded while hovered, light grey otherwise; the C keys
    carry their note name ("C0" .. "C7").
*/
class GreyKey : public VC::Key
{
public:
    /** editedSlot: the processor state's currentEditorKeyboardIdx, which outlives the key. */
    GreyKey (int midiNote, const EditedSlot* editedSlot);
    ~GreyKey() override = default;

    /** "C0" for note 24 .. "C7" for note 108; empty for every other key. */
    const juce::String& getLabel() const noexcept { return label; }

    void paint (juce::Graphics&) override;

private:
    juce::String label;
    const EditedSlot* editedSlot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GreyKey)
};
