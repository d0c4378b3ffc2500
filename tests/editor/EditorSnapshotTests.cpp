#include "EditorTestKit.h"
#include "gui/editor/ChordColours.h"

#include <gtest/gtest.h>

using EditorTest::OpenEditor;
using ToolkitTest::tick;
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

TEST (EditorSnapshot, ChordsStoredAndOneGlidingInEachMode)
{
    const std::vector<std::vector<int>> chords { { 48, 52, 55 }, { 50, 53, 57 }, { 52, 55, 59, 62 }, { 53, 57, 60 }, { 43, 55, 59, 62, 65 } };

    for (int mode = 1; mode <= 3; ++mode)
    {
        OpenEditor open ([=] (VeltroChordsProcessor& p) { p.state.params.mode->setMode (mode); });
        auto& live = open.processor.state.chords.getLive();

        for (size_t slot = 0; slot < chords.size(); ++slot)
            live.slotAt ((int) slot).setNotes (chords[slot]);

        live.notifyChanged (true);
        open.processor.namer.update (true);

        // The third chord sounds, bent part of the way up towards the fourth.
        auto& performance = open.processor.state.params.performance;
        performance.soundingTrigger = live.slotAt (2).triggerNote;
        performance.upTrigger = live.slotAt (3).triggerNote;
        performance.downTrigger = live.slotAt (1).triggerNote;
        performance.homeTrigger = live.slotAt (2).triggerNote;
        performance.chordSounding = true;
        performance.bend = 12000;
        ++performance.statusCount;
        ++performance.bendCount;
        tick (3);
        ToolkitTest::dispatchPendingMessages();

        auto& editor = *open.editor;
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        const auto name = juce::String ("editor-") + modeName (mode) + "-Chords-W942";
        EditorTest::writeSnapshot (image, name);
        SCOPED_TRACE (name.toStdString());

        // The slot row shows the stored chords in their slots' colours (the sounding one is
        // pressed, its colour lightened), but not in REAL TIME mode, where two display faces
        // stand in for the eight slots.
        const juce::Rectangle<int> slotRow { 57, 200, 744, 92 };

        for (int slot : { 0, 1, 3, 4 })
        {
            const auto coloured = countPixels (image, slotRow, getChordColour (slot), 6);

            if (mode == 3)
                EXPECT_LT (coloured, 50) << "slot " << slot;
            else
                EXPECT_GT (coloured, 400) << "slot " << slot;
        }
    }
}
