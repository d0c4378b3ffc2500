#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's sizing rules as plain functions of the screen, so that they
    are tested without one. Sizes are in pixels; the design frame is
    EditorDesign's 942 units wide.
*/
namespace VC::EditorSizing
{

/** The bounding rectangle of every display's user area; empty when no display
    is reported. Message thread.
*/
juce::Rectangle<int> getScreenArea();

/** The editor's size for a design height (390 without the help tray, 430 with
    it) on a screen area, at the saved width multiplier: the largest size that
    keeps 50 pixels of the screen's height free and fits its width, at most the
    multiplier's. It is never below the minimum size where the screen has room
    for that, and it is the design size when no screen is reported.
*/
juce::Point<int> sizeForDesignHeight (int designHeight, juce::Rectangle<int> screenArea, double widthMultiplier);

/** The width over height of a design height's frame (0 for a height of 0 or less). */
double aspectRatioFor (int designHeight);

/** Shrinks bounds, keeping its position and aspect ratio, until it fits into area
    (first by width, then by height). An empty area changes nothing.
*/
juce::Rectangle<int> fitToArea (juce::Rectangle<int> bounds, juce::Rectangle<int> area, double aspectRatio);

/** The smallest size of that aspect ratio that is at least minimumWidth wide
    and minimumHeight high (the minimum itself without a ratio).
*/
juce::Point<int> smallestSizeFor (int minimumWidth, int minimumHeight, double aspectRatio);

/** The help tray's height at an editor width. */
int helpTrayHeightFor (int editorWidth);

/** The look-and-feel's font scale at an editor width. */
float lookAndFeelScaleFor (int editorWidth);

} // namespace VC::EditorSizing
