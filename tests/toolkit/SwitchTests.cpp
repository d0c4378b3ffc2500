#include "WidgetTestHelpers.h"

#include "gui/toolkit/ButtonTextComboSpecial.h"
#include "gui/toolkit/PluginLnF.h"

#include <gtest/gtest.h>

using namespace WidgetTest;

namespace
{
/** A made-up left click, through Component's public mouse interface (Button's is protected). */
void click (juce::Component& c, juce::Point<float> pos)
{
    c.mouseDown (mouseEventFor (c, pos, juce::ModifierKeys::leftButtonModifier));
    c.mouseUp (mouseEventFor (c, pos));
}
}

TEST (AnimatedToggleButton, KnobRestsOnTheSideOfTheState)
{
    jux::AnimatedToggleButton toggle;
    EXPECT_TRUE (toggle.getClickingTogglesState());
    EXPECT_EQ (toggle.getName(), "");

    bool self = true, children = true;
    toggle.getKnob().getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);

    toggle.setBounds (0, 0, 60, 20);
    EXPECT_EQ (toggle.getKnob().getBounds(), juce::Rectangle<int> (1, 1, 18, 18));
    EXPECT_EQ (toggle.getKnobTarget(), juce::Rectangle<int> (0, 1, 18, 18)); // roundToInt (-0.5) is 0

    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (toggle.getKnobTarget(), juce::Rectangle<int> (42, 1, 18, 18)); // roundToInt (42.5) is 42
    toggle.setBounds (0, 0, 61, 20);
    EXPECT_EQ (toggle.getKnob().getBounds(), juce::Rectangle<int> (42, 1, 18, 18));
    EXPECT_EQ (toggle.getKnobTarget(), juce::Rectangle<int> (44, 1, 18, 18)); // roundToInt (43.5) is 44

    // A button lower than two pixels gets a knob of no size.
    toggle.setBounds (0, 0, 10, 1);
    EXPECT_EQ (toggle.getKnob().getWidth(), 0);
}

TEST (AnimatedToggleButton, RepaintSlidesTheKnobTowardTheNewState)
{
    PluginLnF lnf;
    jux::AnimatedToggleButton toggle;
    toggle.setLookAndFeel (&lnf);
    toggle.setBounds (0, 0, 60, 20);

    toggle.setToggleState (true, juce::dontSendNotification);
    auto image = render (toggle); // painting starts the movement
    EXPECT_TRUE (toggle.getAnimator().isAnimating (&toggle.getKnob()));
    EXPECT_EQ (toggle.getAnimator().getComponentDestination (&toggle.getKnob()), juce::Rectangle<int> (42, 1, 18, 18));

    // Track in the on colour, knob in white on the left until it has moved.
    EXPECT_TRUE (pixelNear (image, 30, 3, juce::Colour (0xfffba742), 8));
    EXPECT_TRUE (pixelNear (image, 10, 10, juce::Colours::white, 8));

    toggle.setToggleState (false, juce::dontSendNotification);
    image = render (toggle);
    EXPECT_EQ (toggle.getAnimator().getComponentDestination (&toggle.getKnob()), juce::Rectangle<int> (0, 1, 18, 18));
    EXPECT_TRUE (pixelNear (image, 30, 3, juce::Colour (0xffd3d3d3), 8));

    toggle.getAnimator().cancelAllAnimations (true);
    EXPECT_EQ (toggle.getKnob().getBounds(), juce::Rectangle<int> (0, 1, 18, 18));
    toggle.setLookAndFeel (nullptr);
}

TEST (AnimatedToggleButton, ClickTogglesTheState)
{
    jux::AnimatedToggleButton toggle;
    toggle.setBounds (0, 0, 60, 20);
    toggle.setVisible (true);
    int clicks = 0;
    toggle.onClick = [&] { ++clicks; };

    for (auto expected : { true, false })
    {
        click (toggle, { 30, 10 });
        EXPECT_EQ (toggle.getToggleState(), expected);
    }

    EXPECT_EQ (clicks, 2);
}

namespace
{
/** A bool or atomic flag with a row bound to it. */
template <typename Row, typename Flag>
struct RowFixture
{
    explicit RowFixture (bool initial)
        : flag (initial)
    {
        row = std::make_unique<Row> ("Show Help Tray", &flag, [this] { ++changes; });
        row->setLookAndFeel (&lnf);
        row->setBounds (0, 0, 316, 40);
    }

    ~RowFixture() { row->setLookAndFeel (nullptr); }

    void clickToggle()
    {
        click (row->getToggle(), { 5, 5 });
    }

    PluginLnF lnf;
    Flag flag;
    int changes = 0;
    std::unique_ptr<Row> row;
};

template <typename Fixture>
void checkRow()
{
    Fixture f (true);
    auto& toggle = f.row->getToggle();
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_EQ (f.row->getName(), "Show Help Tray");

    // The flag is the truth: changed elsewhere, the switch follows within one tick without onChange.
    f.flag = false;
    tick();
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_EQ (f.changes, 0);

    // A click writes the flag, then tells the owner.
    f.clickToggle();
    EXPECT_TRUE ((bool) f.flag);
    EXPECT_EQ (f.changes, 1);

    // The next tick sees the value it wrote: nothing more happens.
    tick (2);
    EXPECT_EQ (f.changes, 1);
    EXPECT_TRUE (toggle.getToggleState());

    // Deleting the row ends the watcher: later changes of the flag are harmless.
    f.row->setLookAndFeel (nullptr);
    f.row.reset();
    f.flag = false;
    tick();
    f.row = std::make_unique<typename decltype (f.row)::element_type> ("x", &f.flag, [] {});
}
}

TEST (ButtonTextCombo, FollowsAndWritesAPlainFlag)
{
    checkRow<RowFixture<jux::ButtonTextCombo, bool>>();
}

TEST (ButtonTextComboSpecial, FollowsAndWritesAnAtomicFlag)
{
    checkRow<RowFixture<jux::ButtonTextComboSpecial, std::atomic<bool>>>();
}

TEST (ButtonTextCombo, LayoutCaptionAndSnapshot)
{
    RowFixture<jux::ButtonTextCombo, bool> f (false);
    f.lnf.setUIScale (14.0f);
    auto& caption = f.row->getCaption();

    // 316 x 40: caption at (20, 5, 220, 30), toggle at (254, 14, 46.8, 12).
    EXPECT_EQ (caption.getBounds(), juce::Rectangle<int> (20, 5, 220, 30));
    EXPECT_TRUE (caption.getTransform().isIdentity());
    auto& toggle = f.row->getToggle();
    EXPECT_EQ (toggle.getBounds(), juce::Rectangle<int> (254, 14, 47, 12));
    EXPECT_FALSE (toggle.getTransform().isIdentity());

    EXPECT_EQ (caption.getText(), "Show Help Tray");
    EXPECT_EQ (caption.findColour (juce::Label::textColourId).getARGB(), 0xff6f6f6fu);
    EXPECT_EQ (caption.findColour (juce::Label::backgroundColourId).getAlpha(), 0);
    EXPECT_EQ (caption.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_FLOAT_EQ (caption.getFont().getHeight(), 15.0f);
    EXPECT_EQ (caption.getFont().getTypefacePtr().get(), typefaceOf ("Roboto-Regular.ttf"));

    // Snapshot: transparent row, grey caption on the left, off-coloured track on the right.
    auto image = render (*f.row);
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
    EXPECT_GT (countPixels (image, { 20, 5, 120, 30 }, juce::Colour (0xff6f6f6f), 12), 10);
    EXPECT_TRUE (pixelNear (image, 290, 20, juce::Colour (0xffd3d3d3), 10));
}
