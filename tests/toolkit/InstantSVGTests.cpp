/*
 * Tests InstantSVG, a component that parses an embedded SVG resource into a drawable child and
 * fits that drawable to its own bounds. Each bundled drawing must parse and be parented to the
 * component. A wide drawing laid into a square must fill it exactly, stretched rather than kept to
 * its aspect. Malformed or non-SVG text, null data and unknown names leave no drawable and no
 * children, and a zero width or height keeps the previous transform.
 */
#include "gui/toolkit/InstantSVG.h"

#include "ToolkitTestHelpers.h"

#include <gtest/gtest.h>

TEST (InstantSVG, EveryEmbeddedDrawingParses)
{
    for (auto* name : { "ActiveIndicator.svg", "GlobalTransposeCounter.svg", "MainFrameCredits.svg",
                        "Slider.svg", "TransposeCompVert.svg" })
    {
        InstantSVG svg (name);
        EXPECT_EQ (svg.getName(), juce::String (name));
        ASSERT_NE (svg.getDrawable(), nullptr) << name;
        // The drawable is a child component, so it moves and clips with the InstantSVG.
        EXPECT_EQ (svg.getDrawable()->getParentComponent(), &svg);
        EXPECT_TRUE (ToolkitTest::ignoresClicks (svg));
    }
}

TEST (InstantSVG, WideDrawingIsStretchedToASquare)
{
    InstantSVG svg ("GlobalTransposeCounter.svg"); // 90 x 30
    svg.setBounds (0, 0, 60, 60);

    auto* drawable = svg.getDrawable();
    ASSERT_NE (drawable, nullptr);
    // The drawable's own bounds are mapped through its transform to find where it lands; x is
    // scaled by 60 / 90 and y by 60 / 30.
    auto shown = drawable->getDrawableBounds().transformedBy (drawable->getTransform());
    EXPECT_NEAR (shown.getX(), 0.0f, 0.01f);
    EXPECT_NEAR (shown.getY(), 0.0f, 0.01f);
    EXPECT_NEAR (shown.getWidth(), 60.0f, 0.01f);
    EXPECT_NEAR (shown.getHeight(), 60.0f, 0.01f);
}

TEST (InstantSVG, BadDataLeavesNoDrawing)
{
    InstantSVG svg ("Slider.svg");
    ASSERT_NE (svg.getDrawable(), nullptr);

    struct Case
    {
        const char* text;
    };
    const Case cases[] = { { "<svg width=\"10" }, { "<svg><g></svg>" }, { "not xml at all" }, { "<html><body/></html>" } };

    for (auto& c : cases)
    {
        // Bad text removes the previous drawable as well as failing to create a new one, which is
        // why the child count drops to zero.
        svg.setSVG (c.text, (int) std::strlen (c.text));
        EXPECT_EQ (svg.getDrawable(), nullptr) << c.text;
        EXPECT_EQ (svg.getNumChildComponents(), 0) << c.text;
        svg.setBounds (0, 0, 20, 20); // laying out without a drawing is harmless
    }

    // Null data with zero length is handled like any other unparsable input.
    svg.setSVG (nullptr, 0);
    EXPECT_EQ (svg.getDrawable(), nullptr);

    InstantSVG unknown ("NoSuchDrawing.svg");
    EXPECT_EQ (unknown.getDrawable(), nullptr);
}

TEST (InstantSVG, ZeroSizeKeepsTheLastTransform)
{
    InstantSVG svg ("Slider.svg");
    auto* drawable = svg.getDrawable();
    ASSERT_NE (drawable, nullptr);

    auto before = drawable->getTransform();
    // A zero width leaves the transform untouched instead of fitting to an empty box.
    svg.setBounds (0, 0, 0, 40);
    EXPECT_TRUE (drawable->getTransform() == before);

    svg.setBounds (0, 0, 25, 47);
    auto fitted = drawable->getTransform();
    EXPECT_FALSE (fitted == before);

    svg.setBounds (0, 0, 25, 0);
    // A zero height likewise keeps the last fitted transform, and that transform's scale stays
    // finite.
    EXPECT_TRUE (drawable->getTransform() == fitted);
    EXPECT_TRUE (std::isfinite (fitted.mat00) && std::isfinite (fitted.mat11));
}
