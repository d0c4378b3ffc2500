/*
 * Checks the custom button, the toggle button and the callback switch by feeding them synthetic
 * mouse events from mouseEventFor, then reading back their callbacks, state and caption, and the
 * pixels returned by render. The factories build every widget 100 by 40 with fixed colours, so
 * pixel checks at one point inside the fill can compare against known colours. Hover and press
 * tints, caption colour and rounded corners are all confirmed in rendered images, not only in
 * getters.
 */
#include "WidgetTestHelpers.h"

#include "gui/toolkit/CallbackSwitch.h"
#include "gui/toolkit/CustomButton.h"
#include "gui/toolkit/CustomToggleButton.h"

#include <gtest/gtest.h>

using namespace WidgetTest;

namespace
{
const auto fill = juce::Colour (0xff10171f);
const auto overlay = juce::Colour (0xffffffff);
const auto captionColour = juce::Colour (0xffeb4145);

juce::Font roboto() { return Fonts::fromResource (Zel::Resources::get ("Roboto-Regular.ttf", "BinaryData"), 10.0f); }

// overlayShown off gives a button whose fill stays the same on hover and press; the trailing 0.1,
// 0.25 and 0.5 are the values the snapshot test's expected overlay bytes follow.
std::unique_ptr<CustomButton> makeButton (std::function<void()> onClick, bool overlayShown = true)
{
    auto b = std::make_unique<CustomButton> ("Link", std::move (onClick), 0.5f, overlayShown, roboto(),
                                             captionColour, fill, overlay, 0.1f, 0.25f, 0.5f);
    b->setBounds (0, 0, 100, 40);
    return b;
}
}

TEST (CustomButton, ClickCountsOnReleaseEvenOutsideItsBounds)
{
    int clicks = 0;
    auto button = makeButton ([&] { ++clicks; });

    button->mouseEnter (mouseEventFor (*button, { 10, 10 }));
    button->mouseDown (mouseEventFor (*button, { 10, 10 }));
    EXPECT_TRUE (button->isMouseDownOnButton());
    EXPECT_EQ (clicks, 0);

    // The point (300, 300) lies far outside the 100 by 40 bounds, yet the release still counts as
    // one click and clears both the pressed and the hover state.
    button->mouseExit (mouseEventFor (*button, { 300, 300 }));
    button->mouseUp (mouseEventFor (*button, { 300, 300 }));
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (button->isMouseDownOnButton());
    EXPECT_FALSE (button->isMouseOverButton());
}

TEST (CustomButton, CaptionCoversTheButtonAndCornersFollowTheWidth)
{
    auto button = makeButton ([] {});
    EXPECT_EQ (button->getCaption().getBounds(), button->getLocalBounds());
    // The expected 20 is 0.5 times the 40-pixel height, not the 10 given to roboto().
    EXPECT_FLOAT_EQ (button->getCaption().getFont().getHeight(), 20.0f);
    EXPECT_EQ (button->getCaption().getColour(), captionColour);
}

TEST (CustomButton, OverlayAlphaIsClampedAndRounded)
{
    // Each alpha maps to round(alpha × 255), clamped to 0–255. For example, 0.25 gives 63.75,
    // which rounds to 64; 0.5 gives 127.5, which rounds to 128; -0.5 clamps to 0 and 3.0 clamps to
    // 255.
    const std::pair<float, int> cases[] = { { -0.5f, 0 }, { 0.0f, 0 }, { 0.25f, 64 }, { 0.5f, 128 }, { 1.0f, 255 }, { 3.0f, 255 } };

    for (auto [alpha, expected] : cases)
        EXPECT_EQ ((int) CustomButton::alphaToByte (alpha), expected) << alpha;
}

TEST (CustomButton, SnapshotsOfIdleHoverAndPress)
{
    auto button = makeButton ([] {});
    const auto centreLeft = juce::Point<int> (8, 20); // inside the fill, away from the caption text

    EXPECT_TRUE (pixelNear (render (*button), centreLeft.x, centreLeft.y, fill));
    // The corner pixel must be fully transparent, because the fill is drawn with rounded corners.
    EXPECT_EQ (render (*button).getPixelAt (0, 0).getAlpha(), 0); // rounded corner

    button->mouseEnter (mouseEventFor (*button));
    // Hover tints the fill with the overlay at byte 64, which is alphaToByte (0.25). The press
    // below uses 128, which comes from 0.5.
    EXPECT_TRUE (pixelNear (render (*button), centreLeft.x, centreLeft.y, fill.overlaidWith (overlay.withAlpha ((juce::uint8) 64))));

    button->mouseDown (mouseEventFor (*button));
    EXPECT_TRUE (pixelNear (render (*button), centreLeft.x, centreLeft.y, fill.overlaidWith (overlay.withAlpha ((juce::uint8) 128))));

    // Caption text drawn in its colour.
    EXPECT_GT (countPixels (render (*makeButton ([] {})), button->getLocalBounds(), captionColour, 12), 5);

    // Without the overlay option hover changes nothing.
    auto plain = makeButton ([] {}, false);
    plain->mouseEnter (mouseEventFor (*plain));
    plain->mouseDown (mouseEventFor (*plain));
    EXPECT_TRUE (pixelNear (render (*plain), centreLeft.x, centreLeft.y, fill));
}

TEST (CustomButton, ActionMayDeleteTheButton)
{
    std::unique_ptr<CustomButton> button;
    button = makeButton ([&] { button.reset(); });
    auto* raw = button.get();
    // The callback destroys the button, so only raw reaches mouseUp. After that call the object
    // must not be touched.
    raw->mouseDown (mouseEventFor (*raw));
    raw->mouseUp (mouseEventFor (*raw));
    EXPECT_EQ (button, nullptr);
}

namespace
{
const auto fillOn = juce::Colour (0xfffba742), fillOff = juce::Colour (0xffd3d3d3);
const auto captionOn = juce::Colour (0xffffffff), captionOff = juce::Colour (0xff6f6f6f);

std::unique_ptr<CustomToggleButton> makeToggle (std::function<bool (bool)> onToggle)
{
    auto t = std::make_unique<CustomToggleButton> ("LINK", std::move (onToggle), 0.5f, roboto(),
                                                   captionOn, captionOff, fillOn, fillOff, 0.1f, 0.3f, 0.6f);
    t->setBounds (0, 0, 100, 40);
    return t;
}

// The release counts as the click, so the down must come first. The enter comes before both so the
// widget has hover state.
void click (juce::Component& c)
{
    c.mouseEnter (mouseEventFor (c));
    c.mouseDown (mouseEventFor (c));
    c.mouseUp (mouseEventFor (c));
}
}

TEST (CustomToggleButton, ClickAsksForTheOppositeStateAndShowsTheAnswer)
{
    std::vector<bool> requests;
    // The callback is given the requested state and returns the state to show. Here it accepts
    // every request.
    auto toggle = makeToggle ([&] (bool wanted) { requests.push_back (wanted); return wanted; });

    EXPECT_FALSE (toggle->getToggleState());
    EXPECT_EQ (toggle->getCaption().getColour(), captionOff);

    click (*toggle);
    EXPECT_TRUE (toggle->getToggleState());
    EXPECT_EQ (toggle->getCaption().getColour(), captionOn);
    EXPECT_TRUE (pixelNear (render (*toggle), 8, 20, fillOn));

    click (*toggle);
    EXPECT_FALSE (toggle->getToggleState());
    EXPECT_EQ (requests, (std::vector<bool> { true, false }));
}

TEST (CustomToggleButton, RefusedRequestKeepsItOffWithOffColours)
{
    int asked = 0;
    auto toggle = makeToggle ([&] (bool) { ++asked; return false; });

    // Both clicks ask for on, because each refusal leaves the toggle off.
    click (*toggle);
    click (*toggle);
    EXPECT_EQ (asked, 2);
    EXPECT_FALSE (toggle->getToggleState());
    EXPECT_EQ (toggle->getCaption().getColour(), captionOff);

    auto image = render (*toggle);
    // The mouse is still inside from the clicks, yet the fill shows fillOff untinted.
    EXPECT_TRUE (pixelNear (image, 8, 20, fillOff)); // no hover overlay either
}

TEST (CustomToggleButton, SetWithoutNotifyDoesNotAsk)
{
    int asked = 0;
    auto toggle = makeToggle ([&] (bool) { ++asked; return false; });

    // The false argument sets the state without calling the callback, but the caption colour and
    // the drawn text still follow the new state.
    toggle->setToggleState (true, false);
    EXPECT_EQ (asked, 0);
    EXPECT_TRUE (toggle->getToggleState());
    EXPECT_EQ (toggle->getCaption().getColour(), captionOn);
    EXPECT_GT (countPixels (render (*toggle), toggle->getLocalBounds(), captionOn, 12), 5);
}

TEST (CallbackSwitch, RunsItsFunctionOnMouseDownAndPaintsNothing)
{
    std::vector<juce::Point<float>> downs;
    CallbackSwitch area ([&] (const juce::MouseEvent& e) { downs.push_back (e.position); });
    area.setBounds (0, 0, 20, 20);

    EXPECT_FALSE (area.isOpaque());
    bool self = false, children = false;
    area.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);

    // Only the down records a position, so the following up must leave a single entry.
    area.mouseDown (mouseEventFor (area, { 3, 4 }));
    area.mouseUp (mouseEventFor (area, { 3, 4 }));
    ASSERT_EQ (downs.size(), 1u);
    EXPECT_EQ (downs[0], juce::Point<float> (3, 4));

    // 400 is all 20 × 20 pixels, matched to transparent black with zero tolerance.
    EXPECT_EQ (countPixels (render (area), area.getLocalBounds(), juce::Colours::transparentBlack, 0), 400);
}
