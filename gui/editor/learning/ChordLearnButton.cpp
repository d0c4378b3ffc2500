/*
 * A caption over a rounded background that toggles learn-all. refreshLook sets the colours and
 * runs at construction and whenever targetWatcher sees the learn target change. A release either
 * stops a running learn-all or starts one at the edited slot. The destructor always stops
 * learning.
 */
#include "gui/editor/learning/ChordLearnButton.h"

#include "engine/chords/ChordTable.h"
#include "gui/toolkit/FontManager.h"
#include "gui/toolkit/Palette.h"

namespace
{
// The corner radius follows the width: a 33-pixel-wide button gets 4-pixel corners.
constexpr float cornerPerWidth = 4.0f / 33.0f;
}

ChordLearnButton::ChordLearnButton (EditedSlot* edited, ChordNamer* chordNamer, LearnState* learnState)
    : editedSlot (edited)
    , namer (chordNamer)
    , learn (learnState)
    , caption ("LEARN", juce::Justification::centred, Fonts::getButtonFont())
    , targetWatcher (&learnState->learnTarget, [this] { refreshLook(); })
{
    addAndMakeVisible (caption);
    setName ("ChordLearnButton");
    // Set so the refreshLook just below only clears it, and no rename happens at construction.
    learn->skipRename = true;
    refreshLook();
}

ChordLearnButton::~ChordLearnButton()
{
    learn->stopLearn();
}

void ChordLearnButton::refreshLook()
{
    if (learn->skipRename)
        learn->skipRename = false;
    else if (namer != nullptr)
        namer->update (false);

    const auto all = learn->isLearnAll();
    const juce::Colour red (Palette::red);
    caption.setColour (juce::Label::textColourId, all ? juce::Colours::white : red);
    background = all ? red : juce::Colours::transparentBlack;
    caption.repaint();
    repaint();
}

void ChordLearnButton::mouseUp (const juce::MouseEvent&)
{
    if (learn->isLearnAll())
    {
        // Learn-all is running: the button switches learning off.
        learn->stopLearn();
    }
    else
    {
        learn->setLearnAll();

        // The last slot starts over at the first.
        if (editedSlot->get() >= ChordTable::numSlots - 1 || editedSlot->get() < 0)
            editedSlot->set (0);

        learn->startChordLearn (editedSlot->get());
    }

    repaint();
}

void ChordLearnButton::paint (juce::Graphics& g)
{
    g.setColour (background);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerRadius);
}

void ChordLearnButton::resized()
{
    cornerRadius = (float) getWidth() * cornerPerWidth;
    caption.setBounds (getLocalBounds());
}
