/*
 * Checks setFractionalBounds and layoutColumn. setFractionalBounds gives a component the smallest
 * integer bounds containing a fractional rectangle, plus a scale-and-offset transform that maps
 * those bounds exactly onto the rectangle. layoutColumn splits an area into equal rows, one
 * component per row in array order, and uses the same fractional placement when rows fall between
 * pixels. The tests pin the transform's exact coefficients and check that the transform is cleared
 * when the area is integral or has zero width or height. They also check that components are left
 * untouched for an empty array or an empty area.
 */
#include "gui/toolkit/FractionalLayout.h"

#include <gtest/gtest.h>

TEST (FractionalBounds, FractionalAreaGetsContainingBoundsAndExactTransform)
{
    juce::Component c;
    setFractionalBounds (c, { 10.25f, 5.5f, 100.5f, 20.25f });

    // Worked example: x 10.25 goes down to 10 and the right edge 110.75 up to 111, giving width
    // 101; y 5.5 goes to 5 and the bottom 25.75 to 26, giving height 21.
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (10, 5, 101, 21));
    ASSERT_TRUE (c.isTransformed());

    auto t = c.getTransform();
    // Each scale is wanted size over integer size, e.g. 100.5 / 101 ≈ 0.995, and the offsets then
    // move the scaled integer origin onto the fractional one, e.g. 10.25 - 10 * sx.
    const float sx = 100.5f / 101.0f, sy = 20.25f / 21.0f;
    EXPECT_FLOAT_EQ (t.mat00, sx);
    EXPECT_FLOAT_EQ (t.mat11, sy);
    EXPECT_FLOAT_EQ (t.mat01, 0.0f);
    EXPECT_FLOAT_EQ (t.mat10, 0.0f);
    EXPECT_FLOAT_EQ (t.mat02, 10.25f - 10.0f * sx);
    EXPECT_FLOAT_EQ (t.mat12, 5.5f - 5.0f * sy);

    // The integer bounds land exactly on the wanted area.
    auto shown = c.getBounds().toFloat().transformedBy (t);
    EXPECT_NEAR (shown.getX(), 10.25f, 1e-4f);
    EXPECT_NEAR (shown.getY(), 5.5f, 1e-4f);
    EXPECT_NEAR (shown.getRight(), 110.75f, 1e-4f);
    EXPECT_NEAR (shown.getBottom(), 25.75f, 1e-4f);
}

TEST (FractionalBounds, IntegralAreaLeavesNoTransform)
{
    juce::Component c;
    setFractionalBounds (c, { 1.5f, 2.5f, 3.0f, 4.0f });
    // The first call leaves a transform in place, so the second call must actively reset it rather
    // than merely not set one.
    ASSERT_TRUE (c.isTransformed());

    setFractionalBounds (c, { 4.0f, 6.0f, 30.0f, 40.0f });
    EXPECT_FALSE (c.isTransformed());
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (4, 6, 30, 40));
}

TEST (FractionalBounds, ZeroSizeAreaLeavesTheTransformOff)
{
    const juce::Rectangle<float> areas[] = {
        { 10.5f, 3.25f, 0.0f, 10.0f },
        { 10.5f, 3.25f, 10.0f, 0.0f },
        { 0.0f, 0.0f, 0.0f, 0.0f },
        { 7.75f, 1.5f, 0.0f, 0.0f },
    };

    for (auto area : areas)
    {
        juce::Component c;
        // Starting from a transformed state proves that a zero-size area clears the old transform
        // instead of keeping it.
        setFractionalBounds (c, { 1.5f, 2.5f, 3.0f, 4.0f });
        setFractionalBounds (c, area);
        EXPECT_FALSE (c.isTransformed()) << area.toString();
        EXPECT_EQ (c.getBounds(), area.getSmallestIntegerContainer()) << area.toString();
    }
}

TEST (LayoutColumn, EqualRowsInArrayOrder)
{
    struct Case
    {
        juce::Rectangle<int> area;
        int n;
    };
    // The third case gives rows of 10/3 pixels, so only the integer bounds combined with the
    // transform can reach the fractional positions checked below.
    const Case cases[] = { { { 0, 0, 90, 30 }, 3 }, { { 5, 7, 40, 100 }, 4 }, { { 0, 0, 50, 10 }, 3 } };

    for (auto& c : cases)
    {
        juce::OwnedArray<juce::Component> owned;
        juce::Array<juce::Component*> components;

        for (int i = 0; i < c.n; ++i)
            components.add (owned.add (new juce::Component()));

        layoutColumn (components, c.area);

        const float rowHeight = (float) c.area.getHeight() / (float) c.n;

        for (int i = 0; i < c.n; ++i)
        {
            auto* comp = components[i];
            // Each row is measured after its transform is applied, because fractional rows are
            // placed partly by transform.
            auto shown = comp->getBounds().toFloat().transformedBy (comp->getTransform());
            EXPECT_NEAR (shown.getX(), (float) c.area.getX(), 1e-3f);
            EXPECT_NEAR (shown.getWidth(), (float) c.area.getWidth(), 1e-3f);
            EXPECT_NEAR (shown.getY(), (float) c.area.getY() + (float) i * rowHeight, 1e-3f) << i;
            EXPECT_NEAR (shown.getHeight(), rowHeight, 1e-3f) << i;
        }
    }
}

TEST (LayoutColumn, ThreeRowsOfTenAreWholePixels)
{
    juce::Component a, b, c;
    juce::Array<juce::Component*> components { &a, &b, &c };
    layoutColumn (components, { 0, 0, 90, 30 });

    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (0, 0, 90, 10));
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (0, 10, 90, 10));
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (0, 20, 90, 10));
    // When every row edge falls on a whole pixel, no row is left with a transform.
    EXPECT_FALSE (a.isTransformed() || b.isTransformed() || c.isTransformed());
}

TEST (LayoutColumn, EmptyArrayOrAreaDoesNothing)
{
    juce::Array<juce::Component*> none;
    layoutColumn (none, { 0, 0, 90, 30 });

    juce::Component a;
    a.setBounds (1, 2, 3, 4);
    juce::Array<juce::Component*> one { &a };

    // Zero width, zero height and negative width all leave the earlier bounds as they were.
    for (auto area : { juce::Rectangle<int> (0, 0, 0, 30), juce::Rectangle<int> (0, 0, 90, 0), juce::Rectangle<int> (0, 0, -5, 30) })
    {
        layoutColumn (one, area);
        EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    }
}
