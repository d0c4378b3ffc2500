/*
 * Checks the window that shows the down, current and up chord names, each with its icon, and a
 * sustain lamp. The window reads the pedal flag and the model on the shared timer, so each test
 * changes the fixture's state and then calls tick to let the window catch up before anything is
 * inspected. The design size is 697 x 27, and the layout positions are checked against it at
 * several scales.
 */
#include "editor/DisplayTestKit.h"
#include "foundation/events/SharedTimer.h"
#include "gui/editor/ChordColours.h"
#include "gui/editor/ChordNameDisplayWindow.h"

#include <gtest/gtest.h>

using namespace DisplayTest;

namespace
{
// Runs one round of the shared timer by hand, which drives the window's polling without waiting on
// real time.
void tick()
{
    Zel::Events::SharedTimer::getInstance()->tick();
}
} // namespace

TEST (ChordNameDisplayWindow, TheSustainLampFollowsThePedalFromItsFirstChangeOn)
{
    ModelFixture f;
    f.pedal = true; // held while the editor opens

    ChordNameDisplayWindow window (f.model);
    tick();
    // A pedal already down when the window opens must not light the lamp; the lamp follows the
    // pedal only from the first change it sees, so it stays dark through the release and lights on
    // the next press.
    EXPECT_FALSE (window.getSustainLamp().isVisible());

    f.pedal = false;
    tick();
    EXPECT_FALSE (window.getSustainLamp().isVisible());

    f.pedal = true;
    tick();
    EXPECT_TRUE (window.getSustainLamp().isVisible());

    f.pedal = false;
    tick();
    EXPECT_FALSE (window.getSustainLamp().isVisible());
}

TEST (ChordNameDisplayWindow, IconsAndNamesTakeTheirSlotColours)
{
    ModelFixture f;
    // The fixture puts slots 1, 2 and 3 on triggers 38, 40 and 41, so 40 sounds slot 2, 41 is the
    // up target (slot 3) and 38 the down target (slot 1), matching the pairs in the table below.
    f.play (40, 41, 38);
    f.model.refresh();

    ChordNameDisplayWindow window (f.model);
    window.setSize (697 * 2, 27 * 2);
    // The names are copied from the model by hand, so the picture does not depend on the timer
    // having passed them on.
    window.getDownNameComp().setText (f.model.getDownName());
    window.getCurrentNameComp().setText (f.model.getCurrentName());
    window.getUpNameComp().setText (f.model.getUpName());

    f.pedal = true;
    tick();
    const auto image = render (window);
    Snapshot::saveImage (image, "chord-name-window-fixed");

    const struct
    {
        juce::Rectangle<float> icon;
        juce::Component* name;
        int slot;
    } parts[] = {
        { window.getDownArrowBounds(), &window.getDownNameComp(), 1 },
        { window.getHouseBounds(), &window.getCurrentNameComp(), 2 },
        { window.getUpArrowBounds(), &window.getUpNameComp(), 3 },
    };

    for (auto& p : parts)
    {
        const auto colour = getChordColour (p.slot);
        // Each icon needs more than 10 pixels and each name more than 20 within 8 of its slot's
        // colour.
        EXPECT_GT (countPixels (image, p.icon.toNearestInt(), colour, 8), 10) << p.slot;
        EXPECT_GT (countPixels (image, p.name->getBoundsInParent(), colour, 8), 20) << p.slot;
    }

    // The icons sit before their names, inside the window.
    EXPECT_LT (window.getDownArrowBounds().getRight(), (float) window.getDownNameComp().getX());
    EXPECT_LT (window.getHouseBounds().getRight(), (float) window.getCurrentNameComp().getX());
    EXPECT_LT (window.getUpArrowBounds().getRight(), (float) window.getUpNameComp().getX());

    const juce::Colour red (0xffeb4145);
    EXPECT_GT (countPixels (image, window.getSustainLamp().getBoundsInParent(), red, 8), 20);

    // No chord: the icons fall back to the light grey.
    f.play (-1, -1, -1);
    // With -1 in every trigger no chord sounds, so after the refresh the up icon must show the
    // idle colour and none of slot 3's.
    f.model.refreshInMode (toModeNumber (PlayMode::veltro));
    const auto idle = render (window);
    EXPECT_GT (countPixels (idle, window.getUpArrowBounds().toNearestInt(), getChordColour (-1), 8), 10);
    EXPECT_EQ (countPixels (idle, window.getUpArrowBounds().toNearestInt(), getChordColour (3), 8), 0);
}

TEST (ChordNameDisplayWindow, KeepsItsLayoutAtEverySize)
{
    ModelFixture f;
    ChordNameDisplayWindow window (f.model);

    for (float scale : { 1.0f, 1.37f, 4.0f })
    {
        window.setSize (juce::roundToInt (697 * scale), juce::roundToInt (27 * scale));
        // w is the width's scale from design, so the current name must sit at 347 and span 110
        // design units, and the house icon at 327 spanning 12; at 1.37 the window is 955 x 37.
        const auto w = (float) window.getWidth() / 697.0f;

        // The name's bounds go through its transform, since the window may place it by transform
        // rather than by its bounds.
        const auto current = window.getCurrentNameComp().getBounds().toFloat().transformedBy (window.getCurrentNameComp().getTransform());
        EXPECT_NEAR (current.getX(), 347.0f * w, 0.01f * scale) << scale;
        EXPECT_NEAR (current.getWidth(), 110.0f * w, 0.01f * scale) << scale;
        EXPECT_NEAR (window.getHouseBounds().getX(), 327.0f * w, 0.01f * scale) << scale;
        EXPECT_NEAR (window.getHouseBounds().getWidth(), 12.0f * w, 0.01f * scale) << scale;
    }
}
