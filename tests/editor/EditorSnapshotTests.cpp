#include "EditorTestKit.h"

#include <gtest/gtest.h>

using EditorTest::OpenEditor;
using WidgetTest::countPixels;
using WidgetTest::pixelNear;

namespace
{
const char* modeName (int mode)
{
    return mode == 1 ? "Fixed" : mode == 2 ? "Veltro"
                                           : "RealTime";
}

/** A design rectangle of the panel at a scale, in editor pixels. */
juce::Rectangle<int> scaled (juce::Rectangle<int> design, double scale)
{
    return design.toDouble().transformedBy (juce::AffineTransform::scale ((float) scale)).toNearestIntEdges();
}
} // namespace

TEST (EditorSnapshot, EveryModeAtTwoSizes)
{
    for (auto multiplier : { 1.0, 2.0 })
    {
        for (int mode = 1; mode <= 3; ++mode)
        {
            OpenEditor open ([=] (VeltroChordsProcessor& p) {
                p.state.pluginGUIWidthMultiplier = multiplier;
                p.state.params.mode->setMode (mode);
            });

            auto& editor = *open.editor;
            const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
            const auto name = juce::String ("editor-") + modeName (mode) + "-W" + juce::String (editor.getWidth());
            EditorTest::writeSnapshot (image, name);
            SCOPED_TRACE (name.toStdString());

            ASSERT_EQ (image.getWidth(), juce::roundToInt (942 * multiplier));
            ASSERT_EQ (image.getHeight(), juce::roundToInt (430 * multiplier));

            // The selected mode button is filled orange, the other two are not.
            for (int m = 1; m <= 3; ++m)
            {
                const auto button = scaled ({ 821, 94 + 48 * (m - 1), 100, 30 }, multiplier);
                const auto orange = countPixels (image, button, juce::Colour (ParameterChoiceButton::selectedFill), 8);
                if (m == mode)
                    EXPECT_GT (orange, button.getWidth() * button.getHeight() * 3 / 4) << "mode button " << m;
                else
                    EXPECT_LT (orange, button.getWidth() * button.getHeight() / 20) << "mode button " << m;
            }

            // "NO RETURN" and "NO LAST" are on in VELTRO and REAL TIME, off in FIXED.
            for (auto design : { juce::Rectangle<int> (821, 252, 100, 30), juce::Rectangle<int> (821, 300, 100, 30) })
            {
                const auto r = scaled (design, multiplier);
                const auto outline = countPixels (image, r.withHeight (juce::jmax (2, (int) multiplier * 2)),
                                                  juce::Colour (ValuePerModeButton::outlineColour), 10);
                if (mode == 1)
                    EXPECT_EQ (outline, 0);
                else
                    EXPECT_GT (outline, r.getWidth() / 2);
            }

            // The header is dark, and the help tray sits below the panel on the tray's own background.
            EXPECT_TRUE (pixelNear (image, (int) (400 * multiplier), (int) (8 * multiplier), juce::Colour (0xff10171f), 4));
            EXPECT_FALSE (pixelNear (image, (int) (400 * multiplier), (int) (410 * multiplier), juce::Colour (0xff10171f), 40));
        }
    }
}

TEST (EditorSnapshot, SettingsPopUpOpen)
{
    for (auto multiplier : { 1.0, 2.0 })
    {
        OpenEditor open ([=] (VeltroChordsProcessor& p) { p.state.pluginGUIWidthMultiplier = multiplier; });
        open.click (open.child ("settingsButton"));
        ASSERT_NE (open.panel()->getSettings(), nullptr);

        auto& editor = *open.editor;
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        EditorTest::writeSnapshot (image, "editor-Settings-W" + juce::String (editor.getWidth()));

        // The drop-up's light panel covers the mode column, with its switches drawn on it.
        const auto popup = scaled ({ 764, 97, 170, 265 }, multiplier);
        EXPECT_GT (countPixels (image, popup, juce::Colour (0xfff0f0f0), 4), popup.getWidth() * popup.getHeight() / 3);
        EXPECT_GT (countPixels (image, popup, juce::Colour (0xfffba742), 10), 0); // the "on" switches
    }
}
