/*
 * Checks the editor's sizing rules: the opening size worked out from design height, screen and
 * saved multiplier; fitting a window into an area at a fixed ratio; the help tray and
 * look-and-feel scales; and the constrainer that holds resizes inside the screen less the window
 * frame. The design width is 942, the height 430 with the help tray or 390 without, and each case
 * states its expected result.
 */
#include "gui/editor/EditorSizing.h"
#include "gui/editor/VeltroChordsEditor.h"

#include <gtest/gtest.h>

#include <limits>

using namespace VC::EditorSizing;

TEST (EditorSizing, SizeForDesignHeightFollowsScreenAndMultiplier)
{
    struct Case
    {
        const char* what;
        int designHeight;
        juce::Rectangle<int> screen;
        double multiplier;
        juce::Point<int> expected;
    };

    const juce::Rectangle<int> large (0, 0, 1920, 1080);
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    // Worked example: 430 at 1.5 is 1413 x 645, wider than 1280, so the width becomes 1280 and the
    // height 1280 * 430 / 942 = 584.3, rounded to 584.
    const Case cases[] = {
        { "the worked example: width-limited", 430, { 0, 0, 1280, 680 }, 1.5, { 1280, 584 } },
        { "a fresh instance", 430, large, 1.0, { 942, 430 } },
        { "help tray off", 390, large, 1.0, { 942, 390 } },
        { "a saved larger scale", 430, large, 1.5, { 1413, 645 } },
        { "height-limited: 50 pixels stay free", 430, { 0, 0, 3000, 700 }, 2.0, { 1424, 650 } },
        { "a small multiplier opens at the minimum width", 430, large, 0.3, { 600, 274 } },
        { "a small multiplier opens at the minimum height", 390, large, 0.3, { 659, 273 } },
        { "a screen without room for the minimum wins", 430, { 0, 0, 500, 400 }, 1.0, { 500, 228 } },
        { "no display: the design size", 430, {}, 2.0, { 942, 430 } },
        { "no display, tray off", 390, {}, 0.5, { 942, 390 } },
        { "a meaningless multiplier counts as 1", 430, large, nan, { 942, 430 } },
        { "a displaced second screen counts by its size", 430, { -1920, 0, 3840, 1080 }, 1.0, { 942, 430 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sizeForDesignHeight (c.designHeight, c.screen, c.multiplier), c.expected) << c.what;
}

TEST (EditorSizing, FitToAreaShrinksByWidthThenByHeight)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> bounds, area, expected;
    };

    const auto ratio = aspectRatioFor (430);

    // Too wide: 1500 * 430 / 942 = 684.7, giving 685; too high: 600 * 942 / 430 = 1314.4, giving
    // 1314; both: width 1800 gives 821.7 high, still over 500, so the height becomes 500 and the
    // width 1095.
    const Case cases[] = {
        { "fits already", { 10, 20, 942, 430 }, { 0, 0, 1920, 1080 }, { 10, 20, 942, 430 } },
        { "too wide", { 10, 20, 2000, 913 }, { 0, 0, 1500, 1080 }, { 10, 20, 1500, 685 } },
        { "too high", { 0, 0, 1600, 730 }, { 0, 0, 1920, 600 }, { 0, 0, 1314, 600 } },
        { "too wide, then still too high", { 0, 0, 2400, 1096 }, { 0, 0, 1800, 500 }, { 0, 0, 1095, 500 } },
        { "no area: unchanged", { 0, 0, 5000, 2282 }, {}, { 0, 0, 5000, 2282 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fitToArea (c.bounds, c.area, ratio), c.expected) << c.what;

    EXPECT_EQ (aspectRatioFor (0), 0.0);
    EXPECT_EQ (helpTrayHeightFor (942), 40);
    EXPECT_EQ (helpTrayHeightFor (1884), 80);
    // The tray is 40 at 942 wide and scales with width: 1280 * 40 / 942 = 54.4, giving 54.
    EXPECT_EQ (helpTrayHeightFor (1280), 54);
    EXPECT_FLOAT_EQ (lookAndFeelScaleFor (1884), 28.0f);
}

TEST (BorderBoundsConstrainer, KeepsTheRatioAndStaysInsideTheScreenLessTheFrame)
{
    BorderBoundsConstrainer constrainer;
    constrainer.setMinimumSize (600, 273);
    constrainer.setFixedAspectRatio (aspectRatioFor (430));
    constrainer.getScreenArea = [] { return juce::Rectangle<int> (0, 0, 1600, 900); };
    // The frame takes 30 at the top, 4 at each side and 6 at the bottom, leaving 1592 x 864 of the
    // 1600 x 900 screen.
    constrainer.getWindowFrame = [] { return juce::BorderSize<int> (30, 4, 6, 4); };

    struct Case
    {
        const char* what;
        juce::Rectangle<int> requested;
        juce::Point<int> expectedSize;
    };

    const Case cases[] = {
        { "a drag keeps 942:430", { 100, 100, 1200, 400 }, { 1200, 548 } },
        { "never below the minimum", { 100, 100, 300, 100 }, { 600, 274 } },
        // 1592 wide inside the frame: the width rule, then 864 high: the height rule.
        { "never beyond the screen less the frame", { 0, 0, 2400, 1100 }, { 1592, 727 } },
        { "the height rule alone", { 0, 0, 1900, 867 }, { 1592, 727 } },
    };

    for (const auto& c : cases)
    {
        auto bounds = c.requested;
        // The bounds are checked as a drag on the bottom-right corner would be, starting from the
        // design size at 100, 100.
        constrainer.checkBounds (bounds, { 100, 100, 942, 430 }, {}, false, false, true, true);
        EXPECT_EQ (bounds.getWidth(), c.expectedSize.x) << c.what;
        EXPECT_EQ (bounds.getHeight(), c.expectedSize.y) << c.what;
    }
}
