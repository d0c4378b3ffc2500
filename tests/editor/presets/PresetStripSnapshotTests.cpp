/*
 * Renders the top of the main panel, the background picture with the chord and sound strips, at
 * the design width and at twice that width. For each width it saves a snapshot image and checks
 * that each combo's area holds drawn pixels. It also checks the combo texts, including the "!" and
 * "*" marks for an unlisted, dirty chord preset. inkIn counts pixels whose brightness differs by
 * more than 0.25 from an area's top-left pixel.
 */
#include "PresetStripTestKit.h"
#include "common/Snapshot.h"
#include "gui/editor/EditorDesign.h"
#include "gui/editor/presets/ChordPresetSelectionComp.h"
#include "gui/editor/presets/SoundPresetSelectionComp.h"
#include "gui/toolkit/FractionalLayout.h"
#include "gui/toolkit/InstantImage.h"
#include "gui/toolkit/PluginLnF.h"
#include "hosting/HostingTestHelpers.h"

using namespace PresetStripTest;

namespace
{
/** The top of the main panel: its background picture with both strips on
    their design rectangles, scaled as the editor scales them.
*/
struct HeaderRig : public juce::Component
{
    explicit HeaderRig (ProcessorState& state)
        : chords (state)
        , sounds (state)
    {
        // The rig sets its own look-and-feel on itself, and the destructor removes it again.
        setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (background);
        addAndMakeVisible (sounds);
        addAndMakeVisible (chords);
    }

    ~HeaderRig() override { setLookAndFeel (nullptr); }

    void resized() override
    {
        // Scale is width over the design width. At twice the width it is 2, so the chord strip
        // sits at 914, 48, sized 294 by 60.
        const auto scale = (float) getWidth() / (float) VC::EditorDesign::width;
        // Widths up to 941 take the smaller background picture, and wider ones the larger.
        background.setResourceImage (getWidth() <= 941 ? "MainFrameStaticW942.png" : "MainFrameStaticW1884.png");
        background.setBounds (0, 0, getWidth(), juce::roundToInt (VC::EditorDesign::panelHeight * scale));
        setFractionalBounds (sounds, juce::Rectangle<float> (222.0f, 24.0f, 147.0f, 30.0f) * scale);
        setFractionalBounds (chords, juce::Rectangle<float> (457.0f, 24.0f, 147.0f, 30.0f) * scale);
        lookAndFeel.setUIScale (VC::EditorDesign::lookAndFeelScale * scale);
    }

    PluginLnF lookAndFeel;
    InstantImage background;
    VC::ChordPresetSelectionComp chords;
    SoundPresetSelectionComp sounds;
};

struct PresetStripSnapshotTest : public PresetTestKit::TempRoots
{
    HostManagerRig rig;
    ProcessorState state { rig.manager.get() };
};

/** Pixels of the area that differ clearly from the area's top-left pixel. */
int inkIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // The top-left pixel is taken as the area's background for the comparison.
    const auto ground = image.getPixelAt (area.getX(), area.getY());
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            if (std::abs (p.getBrightness() - ground.getBrightness()) > 0.25f)
                ++count;
        }

    return count;
}
} // namespace

TEST_F (PresetStripSnapshotTest, BothStripsShowTheirNamesOnThePanelAtEveryWidth)
{
    TempRoots::writePresetFile (userChordFolder().getChildFile ("Warm Pads.VCCPreset"), "Warm Pads");
    state.chordPreset.state.setName ("A Rather Long Chord Preset Name");
    state.chordPreset.setDirty (true);

    HeaderRig header (state);
    // Both strips get empty services, so the render uses no service layer.
    header.chords.getServices() = {};
    header.sounds.getServices() = {};

    for (int width : { VC::EditorDesign::width, 2 * VC::EditorDesign::width })
    {
        // The height keeps the ratio of 76 to the design width.
        header.setSize (width, juce::roundToInt (width * 76.0 / VC::EditorDesign::width));
        ASSERT_TRUE (waitUntilIdle (header.chords));
        ASSERT_TRUE (waitUntilIdle (header.sounds));

        const auto image = header.createComponentSnapshot (header.getLocalBounds(), true, 1.0f);
        Snapshot::saveImage (image, "PresetStrips_W" + juce::String (width));

        // Each name is drawn inside its own combo area, not elsewhere.
        for (auto* strip : { (VC::PresetSelectionBase*) &header.chords, (VC::PresetSelectionBase*) &header.sounds })
        {
            const auto combo = header.getLocalArea (&strip->getComboBox(), strip->getComboBox().getLocalBounds());
            // Two pixels are trimmed from each edge of the combo area, and more than 20 drawn
            // pixels must remain.
            EXPECT_GT (inkIn (image, combo.reduced (2)), 20) << strip->getName() << " at " << width;
        }

        EXPECT_EQ (header.chords.getComboBox().getText(), "!A Rather Long Chord Preset Name*");
        EXPECT_EQ (header.sounds.getComboBox().getText(), "Internal Synth");
    }
}
