#pragma once

#include "gui/editor/slots/ChordIcons.h"
#include "gui/toolkit/InstantImage.h"

/** The face of a REAL TIME chord: the home chord's in slot 0's colour with a
    house, the target chord's in slot 1's colour with an up arrow; filled only
    while its chord is there. Display only. Message thread only.
*/
class RTchordHitBox : public juce::Component
{
public:
    /** holderIsEmpty: the holder's flag, which outlives the face. */
    RTchordHitBox (bool isHome, const bool* holderIsEmpty);
    ~RTchordHitBox() override = default;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool isHome;
    const bool* isEmpty;
    juce::Path icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RTchordHitBox)
};

/** One of the two REAL TIME faces shown in place of the chord slots: the face
    and its shadow in the places of a chord holder's. Takes no mouse input.
    Message thread only.
*/
class RTchordHolderComp : public juce::Component
{
public:
    explicit RTchordHolderComp (bool isHome);
    ~RTchordHolderComp() override = default;

    void setEmpty (bool empty);
    bool getEmpty() const noexcept { return isEmpty; }
    bool getIsHome() const noexcept { return isHome; }
    RTchordHitBox& getHitBox() noexcept { return hitBox; }

    void resized() override;

private:
    bool isHome;
    bool isEmpty = true;
    RTchordHitBox hitBox;
    InstantImage shadow { "ChordBoxShadow.png" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RTchordHolderComp)
};
