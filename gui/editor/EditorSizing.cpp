/*
 * Turns the screen area and a saved width multiplier into the editor's pixel size, and provides
 * the helpers for ratio, fitting and minimum sizes. Every size is the 942-unit design frame times
 * one scale, so width and height keep the design's ratio. The help tray and the look-and-feel
 * scale grow linearly with the editor width.
 */
#include "EditorSizing.h"

#include "EditorDesign.h"

#include <cmath>

namespace VC::EditorSizing
{

namespace
{
    /** Height kept free for the host's own window frame and task bars. */
    constexpr int screenHeightReserve = 50;
} // namespace

juce::Rectangle<int> getScreenArea()
{
    juce::Rectangle<int> area;

    // The first area starts the union, and each later one widens it to cover all displays.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        area = area.isEmpty() ? display.userArea : area.getUnion (display.userArea);

    return area;
}

juce::Point<int> sizeForDesignHeight (int designHeight, juce::Rectangle<int> screenArea, double widthMultiplier)
{
    const auto h = (double) juce::jmax (1, designHeight);
    const auto designWidth = (double) EditorDesign::width;

    if (! std::isfinite (widthMultiplier) || widthMultiplier <= 0.0)
        widthMultiplier = 1.0;

    auto scale = 1.0;

    if (! screenArea.isEmpty())
    {
        const auto w = (double) screenArea.getWidth();
        const auto hScreen = (double) screenArea.getHeight();
        // The inner jmin keeps the free height at zero or above on a screen lower than 50 pixels.
        const auto screenScale = juce::jmin ((hScreen - juce::jmin (hScreen, (double) screenHeightReserve)) / h,
                                             w / designWidth);

        // A small saved multiplier never opens the editor below its minimum;
        // only a screen without room for that does.
        const auto minimumScale = juce::jmax ((double) EditorDesign::minimumWidth / designWidth,
                                              (double) EditorDesign::minimumHeight / h);

        // On a 1920 x 1080 screen at design height 390, screenScale is min(1030/390 ≈ 2.64,
        // 1920/942 ≈ 2.04) = 2.04 and minimumScale is max(0.64, 0.7) = 0.7. A multiplier of 1 then
        // gives 942 x 390, and 0.5 is raised to 0.7, giving 659 x 273.
        scale = juce::jmin (screenScale, juce::jmax (widthMultiplier, minimumScale));
    }

    return { juce::roundToInt (designWidth * scale), juce::roundToInt (h * scale) };
}

double aspectRatioFor (int designHeight)
{
    return designHeight > 0 ? (double) EditorDesign::width / (double) designHeight : 0.0;
}

juce::Rectangle<int> fitToArea (juce::Rectangle<int> bounds, juce::Rectangle<int> area, double aspectRatio)
{
    if (area.isEmpty() || aspectRatio <= 0.0)
        return bounds;

    if (area.getWidth() < bounds.getWidth())
        bounds.setSize (area.getWidth(), juce::roundToInt (area.getWidth() / aspectRatio));

    if (area.getHeight() < bounds.getHeight())
        bounds.setSize (juce::roundToInt (area.getHeight() * aspectRatio), area.getHeight());

    return bounds;
}

juce::Point<int> smallestSizeFor (int minimumWidth, int minimumHeight, double aspectRatio)
{
    if (aspectRatio <= 0.0)
        return { minimumWidth, minimumHeight };

    // For 600 x 273 at ratio 942/390: ceil(273 * 2.415) = 660 wide, then round(660 / 2.415) = 273
    // high.
    const auto width = juce::jmax (minimumWidth, (int) std::ceil (minimumHeight * aspectRatio));
    return { width, juce::jmax (minimumHeight, juce::roundToInt (width / aspectRatio)) };
}

int helpTrayHeightFor (int editorWidth)
{
    // An editor 942 pixels wide gives 40, and one 1413 wide gives 60.
    return juce::roundToInt (editorWidth * (double) EditorDesign::helpTrayHeight / EditorDesign::width);
}

float lookAndFeelScaleFor (int editorWidth)
{
    return (float) editorWidth * EditorDesign::lookAndFeelScale / (float) EditorDesign::width;
}

} // namespace VC::EditorSizing
