/*
 * Tests InstantImage, an image component that loads an embedded resource by name. A named image
 * takes the resource's pixel size, stretches to fit and ignores clicks, while two components on
 * one resource share one bitmap. An unknown name leaves the image invalid. setResourceImage swaps
 * the picture without touching the placement, which is stretchToFit for a named component and
 * centred for one built without a name.
 */
#include "gui/toolkit/InstantImage.h"

#include "ToolkitTestHelpers.h"

#include <gtest/gtest.h>

TEST (InstantImage, NamedImageIsLoadedAndStretched)
{
    InstantImage image ("SettingsDropUpMenu.png");

    EXPECT_EQ (image.getName(), "SettingsDropUpMenu.png");
    EXPECT_EQ (image.getImage().getWidth(), 510);
    EXPECT_EQ (image.getImage().getHeight(), 795);
    EXPECT_TRUE (image.getImagePlacement() == juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit));
    EXPECT_TRUE (ToolkitTest::ignoresClicks (image));
}

TEST (InstantImage, ComponentsShowingOneResourceShareTheBitmap)
{
    InstantImage a ("ChordBoxShadow.png"), b ("ChordBoxShadow.png");
    ASSERT_TRUE (a.getImage().isValid());
    // JUCE image equality compares the underlying pixel data, so equal here means both components
    // share one bitmap.
    EXPECT_TRUE (a.getImage() == b.getImage());
}

TEST (InstantImage, UnknownNameShowsNothing)
{
    InstantImage image ("NoSuchPicture.png");
    EXPECT_FALSE (image.getImage().isValid());
}

TEST (InstantImage, SetResourceImageKeepsThePlacement)
{
    InstantImage named ("MainFrameStaticW942.png");
    named.setResourceImage ("MainFrameStaticVeltroW1884.png");
    EXPECT_EQ (named.getImage().getWidth(), 1884);
    // Swapping the resource keeps the stretch placement set at construction.
    EXPECT_TRUE (named.getImagePlacement() == juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit));

    InstantImage unnamed;
    EXPECT_FALSE (unnamed.getImage().isValid());
    EXPECT_TRUE (ToolkitTest::ignoresClicks (unnamed));
    unnamed.setResourceImage ("Slider.png");
    EXPECT_TRUE (unnamed.getImage().isValid());
    // A component built without a name keeps its centred placement after an image is set.
    EXPECT_TRUE (unnamed.getImagePlacement() == juce::RectanglePlacement (juce::RectanglePlacement::centred));
}
