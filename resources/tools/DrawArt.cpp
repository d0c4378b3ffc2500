// Build-time tool: draws the product's bitmaps (panel backgrounds at four
// widths, the settings pop-up's panel, the chord-box shadow, the wheel thumb
// and the icons) as PNG files, so that the art stays a few lines of code
// instead of large binaries in the tree.
//
//   veltro_draw_art <output folder> <Roboto-Regular.ttf> <Roboto-Bold.ttf> [mfx]
//
// With "mfx" it draws the MIDI-effect edition's own pictures under the same
// names: the backgrounds (no sound menu; the bend-range box sits in its place)
// and the settings panel (five rows, no bend-range row).

#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{

const juce::Colour panelTop { 0xfff7f7f8 };
const juce::Colour panelBottom { 0xffe6e7ea };
const juce::Colour cardFill { 0xfffdfdfd };
const juce::Colour cardOutline { 0xffd5d7db };
const juce::Colour dark { 0xff10171f };
const juce::Colour greyText { 0xff6f6f6f };
const juce::Colour red { 0xffeb4145 };
const juce::Colour orange { 0xffec9d3e };
const juce::Colour buttonFace { 0xfff4f5f7 };
const juce::Colour buttonEdge { 0xffe1e3e7 };
const juce::Colour laneGuide { 0xff222b36 };

/** Which deliverable the pictures are for. */
enum class Edition
{
    product,
    midiEffect
};

struct Fonts
{
    juce::Typeface::Ptr regular, bold;

    juce::Font make (bool isBold, float height) const
    {
        juce::Font f (isBold ? bold : regular);
        return f.withHeight (height);
    }
};

juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock block;

    if (! file.loadFileAsData (block))
        return {};

    return juce::Typeface::createSystemTypefaceFor (block.getData(), block.getSize());
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}

void drawCard (juce::Graphics& g, juce::Rectangle<float> r, float radius, juce::Colour fill)
{
    // A soft shadow under each card gives the flat panel some depth.
    g.setColour (juce::Colours::black.withAlpha (0.06f));
    g.fillRoundedRectangle (r.translated (0.0f, 1.5f).expanded (1.0f), radius + 1.0f);
    g.setColour (fill);
    g.fillRoundedRectangle (r, radius);
    g.setColour (cardOutline);
    g.drawRoundedRectangle (r.reduced (0.25f), radius, 0.5f);
}

void drawGear (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
{
    juce::Path gear;
    const int teeth = 8;

    for (int i = 0; i < teeth; ++i)
    {
        auto angle = juce::MathConstants<float>::twoPi * (float) i / (float) teeth;
        juce::Path tooth;
        tooth.addRoundedRectangle (-radius * 0.18f, -radius * 1.05f, radius * 0.36f, radius * 0.5f, radius * 0.08f);
        tooth.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));
        gear.addPath (tooth);
    }

    gear.addEllipse (centre.x - radius * 0.78f, centre.y - radius * 0.78f, radius * 1.56f, radius * 1.56f);
    g.setColour (colour);
    g.fillPath (gear);
    g.setColour (cardFill);
    g.fillEllipse (centre.x - radius * 0.32f, centre.y - radius * 0.32f, radius * 0.64f, radius * 0.64f);
}

/** A preset selector in the header: a light box with the previous and next
    arrows at its ends (18 units each, where the strip's hit areas lie) and,
    for the sound selector, the hosted-window symbol in its last 33 units.
*/
void drawSelectorStrip (juce::Graphics& g, juce::Rectangle<float> r, bool withWindowSwitch)
{
    constexpr float sideWidth = 18.0f;
    constexpr float windowSwitchWidth = 33.0f;

    g.setColour (juce::Colour (0xfff0f0f0));
    g.fillRoundedRectangle (r.reduced (0.0f, 1.0f), 6.0f);

    const auto arrowsRight = withWindowSwitch ? r.getRight() - windowSwitchWidth : r.getRight();
    const auto chevron = [&g] (float centreX, float centreY, bool pointsLeft) {
        const auto dx = pointsLeft ? -2.5f : 2.5f;
        juce::Path p;
        p.startNewSubPath (centreX - dx, centreY - 5.0f);
        p.lineTo (centreX + dx, centreY);
        p.lineTo (centreX - dx, centreY + 5.0f);
        g.strokePath (p, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };

    g.setColour (greyText);
    chevron (r.getX() + sideWidth * 0.5f, r.getCentreY(), true);
    chevron (arrowsRight - sideWidth * 0.5f, r.getCentreY(), false);

    if (withWindowSwitch)
    {
        const auto x = arrowsRight;
        g.setColour (cardOutline);
        g.drawLine (x, r.getY() + 6.0f, x, r.getBottom() - 6.0f, 1.0f);

        // A small window: frame and title bar.
        const juce::Rectangle<float> window (x + windowSwitchWidth * 0.5f - 7.0f, r.getCentreY() - 5.5f, 14.0f, 11.0f);
        g.setColour (greyText);
        g.drawRoundedRectangle (window, 1.5f, 1.3f);
        g.fillRect (window.withHeight (3.0f));
    }
}

/** The header's product name on the monitor hot spot; the edition adds its tag. */
void drawProductName (juce::Graphics& g, Edition edition, const Fonts& fonts)
{
    g.setFont (fonts.make (true, 22.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("VELTRO", juce::Rectangle<float> (19.0f, 20.0f, 86.0f, 37.0f), juce::Justification::centredLeft, false);

    if (edition == Edition::product)
    {
        g.setFont (fonts.make (false, 13.0f));
        g.setColour (orange);
        g.drawText ("CHORDS", juce::Rectangle<float> (104.0f, 20.0f, 60.0f, 37.0f), juce::Justification::centredLeft, false);
        return;
    }

    // The edition's name needs the header's room for the bend-range box, so
    // its tag stands under "CHORDS".
    g.setFont (fonts.make (false, 13.0f));
    g.setColour (orange);
    g.drawText ("CHORDS", juce::Rectangle<float> (104.0f, 22.0f, 60.0f, 17.0f), juce::Justification::centredLeft, false);
    g.setFont (fonts.make (true, 9.0f).withExtraKerningFactor (0.12f));
    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.drawText ("MIDI FX", juce::Rectangle<float> (104.0f, 39.0f, 60.0f, 12.0f), juce::Justification::centredLeft, false);
}

/** The header's captions and the boxes of the preset selectors under the
    strips' hit areas; in the edition, the bend-range box in the sound
    selector's place.
*/
void drawHeaderControls (juce::Graphics& g, Edition edition, const Fonts& fonts)
{
    const auto caption = [&] (const char* text, juce::Rectangle<float> strip) {
        g.setFont (fonts.make (false, 9.0f));
        g.setColour (juce::Colours::white.withAlpha (0.55f));
        g.drawText (text, strip.withY (11.0f).withHeight (12.0f), juce::Justification::centredLeft, false);
    };

    if (edition == Edition::product)
    {
        const juce::Rectangle<float> sound (222.0f, 24.0f, 147.0f, 30.0f), chords (457.0f, 24.0f, 147.0f, 30.0f);
        caption ("SOUND", sound);
        caption ("CHORD PRESET", chords);
        drawSelectorStrip (g, sound, true);
        drawSelectorStrip (g, chords, false);
        return;
    }

    const juce::Rectangle<float> chords (409.0f, 24.0f, 179.0f, 30.0f);
    caption ("CHORD PRESET", chords);
    drawSelectorStrip (g, chords, false);

    // The bend-range box (162, 19, 158, 39) shows only its choice, at (284,
    // 27, 32, 24): its caption and face are part of the picture.
    g.setFont (fonts.make (false, 15.0f));
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.drawText ("MPE Bend Range", juce::Rectangle<float> (166.0f, 27.0f, 112.0f, 24.0f), juce::Justification::centredRight, false);
    g.setColour (juce::Colour (0xfff0f0f0));
    g.fillRoundedRectangle ({ 284.0f, 27.0f, 32.0f, 24.0f }, 4.0f);
}

/** The main panel's background, drawn on the 942 x 390 design and scaled to width. */
juce::Image drawBackground (int width, bool veltroMode, Edition edition, const Fonts& fonts)
{
    const int height = juce::roundToInt (width * 390.0 / 942.0);
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) width / 942.0f, (float) height / 390.0f));

    g.setGradientFill (juce::ColourGradient (panelTop, 0.0f, 0.0f, panelBottom, 0.0f, 390.0f, false));
    g.fillRect (0.0f, 0.0f, 942.0f, 390.0f);

    // Header strip with the product's name on the monitor hot spot.
    g.setColour (dark);
    g.fillRect (0.0f, 0.0f, 942.0f, 76.0f);
    g.setColour (veltroMode ? orange : red);
    g.fillRect (0.0f, 76.0f, 942.0f, 2.0f);

    drawProductName (g, edition, fonts);
    drawHeaderControls (g, edition, fonts);

    // Credits hot spot.
    g.setFont (fonts.make (false, 12.0f));
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.drawText ("ABOUT", juce::Rectangle<float> (821.0f, 27.0f, 94.0f, 21.0f), juce::Justification::centred, false);

    // Cards behind the views: wheel, displays, chord slots, keyboard, mode column.
    drawCard (g, { 6.0f, 84.0f, 50.0f, 299.0f }, 8.0f, cardFill);
    // The display card is dark, so that the chord colours of the names and the
    // visualiser read clearly.
    drawCard (g, { 78.0f, 91.0f, 705.0f, 104.0f }, 8.0f, dark);
    drawCard (g, { 57.0f, 200.0f, 744.0f, 90.0f }, 8.0f, cardFill);
    drawCard (g, { 76.0f, 294.0f, 706.0f, 76.0f }, 8.0f, cardFill);
    drawCard (g, { 815.0f, 88.0f, 112.0f, 248.0f }, 8.0f, cardFill);

    // Faces of the three mode buttons and the two per-mode switches: the
    // selected mode fills its face orange, a switch that is on outlines its own.
    for (auto y : { 94.0f, 142.0f, 190.0f, 252.0f, 300.0f })
    {
        g.setColour (buttonFace);
        g.fillRoundedRectangle (821.0f, y, 100.0f, 30.0f, 8.0f);
        g.setColour (buttonEdge);
        g.drawRoundedRectangle (821.5f, y + 0.5f, 99.0f, 29.0f, 7.5f, 1.0f);
    }

    // The wheel's groove.
    g.setColour (juce::Colour (0xffe2e4e8));
    g.fillRoundedRectangle (26.0f, 96.0f, 10.0f, 250.0f, 5.0f);

    // The visualiser's lanes (top: bend-up targets, middle: the resting voices,
    // bottom: bend-down targets); VELTRO mode has no bottom lane, its
    // instruction line sits there.
    g.setColour (laneGuide);

    for (auto y : { 130.8f, 153.0f, 175.2f })
        if (! (veltroMode && y > 170.0f))
            g.fillRect (86.0f, y - 0.5f, 689.0f, 1.0f);

    if (veltroMode)
    {
        // In VELTRO mode the display card carries an accent line along its top.
        g.setColour (orange);
        g.fillRoundedRectangle (86.0f, 91.0f, 689.0f, 3.0f, 1.5f);
    }

    // Settings hot spot: a gear and its caption.
    drawGear (g, { 838.0f, 368.0f }, 9.0f, greyText);
    g.setFont (fonts.make (true, 12.0f));
    g.setColour (greyText);
    g.drawText ("SETTINGS", juce::Rectangle<float> (852.0f, 347.0f, 63.0f, 42.0f), juce::Justification::centredLeft, false);

    return image;
}

/** The settings pop-up's panel at three pixels per design unit: 170 x 265
    with the bend-range row, 170 x 224 for the edition's five rows.
*/
juce::Image drawSettingsPanel (Edition edition)
{
    const float designHeight = edition == Edition::product ? 265.0f : 224.0f;
    juce::Image image (juce::Image::ARGB, 510, juce::roundToInt (designHeight * 3.0f), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (3.0f));

    // The panel ends 12 units above the bottom, where the pointer's tip is.
    const float panelBottom = designHeight - 12.0f;
    juce::Path panel, pointer;
    panel.addRoundedRectangle (3.0f, 3.0f, 164.0f, panelBottom - 3.0f, 8.0f);
    // The pointer at the bottom points down at the settings hot spot.
    pointer.startNewSubPath (125.0f, panelBottom - 0.5f);
    pointer.lineTo (132.0f, designHeight - 3.0f);
    pointer.lineTo (139.0f, panelBottom - 0.5f);

    juce::Path body (panel);
    body.addTriangle (125.0f, panelBottom - 0.5f, 139.0f, panelBottom - 0.5f, 132.0f, designHeight - 3.0f);

    juce::DropShadow (juce::Colours::black.withAlpha (0.25f), 5, { 0, 1 }).drawForPath (g, body);
    g.setColour (juce::Colour (0xfff0f0f0));
    g.fillPath (body);
    g.setColour (cardOutline);
    g.strokePath (panel, juce::PathStrokeType (0.6f));

    // The pointer's base opens into the panel: cover the outline there, then edge its two sides.
    g.setColour (juce::Colour (0xfff0f0f0));
    g.fillRect (125.6f, panelBottom - 0.6f, 12.8f, 1.2f);
    g.setColour (cardOutline);
    g.strokePath (pointer, juce::PathStrokeType (0.6f));

    // The face of the bend-range box, where the bottom row shows its choice.
    // The edition's pop-up has no such row: its box sits on the panel itself.
    if (edition == Edition::product)
    {
        const juce::Rectangle<float> rangeBox (128.0f, 219.2f, 32.0f, 24.6f);
        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (rangeBox, 4.0f);
        g.setColour (cardOutline);
        g.drawRoundedRectangle (rangeBox.reduced (0.3f), 4.0f, 0.6f);
    }

    return image;
}

/** The soft shadow under a chord slot's face: the 74 x 74 shadow box at three pixels per unit. */
juce::Image drawChordBoxShadow()
{
    juce::Image image (juce::Image::ARGB, 222, 222, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (3.0f));

    // The face sits at (12.5, 12.5, 50, 50) inside the shadow box.
    juce::Path face;
    face.addRoundedRectangle (12.5f, 12.5f, 50.0f, 50.0f, 9.0f);
    juce::DropShadow (juce::Colours::black.withAlpha (0.28f), 8, { 0, 2 }).drawForPath (g, face);

    // An empty slot draws no face, so the shadow's own face area is the empty
    // face: white with a hairline edge, never the blurred grey under it.
    g.setColour (juce::Colours::white);
    g.fillPath (face);
    g.setColour (juce::Colour (0xffdfe2e6));
    g.strokePath (face, juce::PathStrokeType (0.7f));

    return image;
}

/** The pitch-wheel thumb as a bitmap: 25 x 47 design units at three pixels per unit. */
juce::Image drawSliderThumb()
{
    juce::Image image (juce::Image::ARGB, 75, 141, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (3.0f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a3440), 0.0f, 1.0f, dark, 0.0f, 46.0f, false));
    g.fillRoundedRectangle (1.0f, 1.0f, 23.0f, 45.0f, 5.0f);
    g.setColour (red);
    g.fillRoundedRectangle (4.0f, 22.5f, 17.0f, 2.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.25f));

    for (float y : { 17.0f, 29.0f })
        g.fillRoundedRectangle (7.0f, y, 11.0f, 1.0f, 0.5f);

    return image;
}

/** The product icon: a dark rounded square with three stacked chord bars. */
juce::Image drawIcon (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto s = (float) size / 64.0f;
    g.addTransform (juce::AffineTransform::scale (s));

    g.setColour (dark);
    g.fillRoundedRectangle (2.0f, 2.0f, 60.0f, 60.0f, 13.0f);

    const juce::Colour bars[] = { red, orange, juce::Colours::white };

    for (int i = 0; i < 3; ++i)
    {
        g.setColour (bars[i]);
        g.fillRoundedRectangle (15.0f + 5.0f * (float) i, 16.0f + 12.0f * (float) i, 34.0f - 10.0f * (float) i, 7.0f, 3.5f);
    }

    return image;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc < 4 || (argc > 4 && juce::String (argv[4]) != "mfx"))
    {
        std::cerr << "usage: veltro_draw_art <output folder> <regular font> <bold font> [mfx]\n";
        return 1;
    }

    const auto edition = argc > 4 ? Edition::midiEffect : Edition::product;

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    Fonts fonts;
    fonts.regular = loadTypeface (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    fonts.bold = loadTypeface (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));

    if (fonts.regular == nullptr || fonts.bold == nullptr)
    {
        std::cerr << "veltro_draw_art: cannot load the fonts\n";
        return 1;
    }

    bool ok = true;
    auto save = [&] (const juce::Image& image, const juce::String& name) {
        if (! writePng (image, folder.getChildFile (name)))
        {
            std::cerr << "veltro_draw_art: cannot write " << name << "\n";
            ok = false;
        }
    };

    for (int width : { 942, 1884, 2826, 3768 })
    {
        save (drawBackground (width, true, edition, fonts), "MainFrameStaticVeltroW" + juce::String (width) + ".png");
        save (drawBackground (width, false, edition, fonts), "MainFrameStaticW" + juce::String (width) + ".png");
    }

    save (drawSettingsPanel (edition), "SettingsDropUpMenu.png");

    // The edition shares every other picture with the product.
    if (edition == Edition::midiEffect)
        return ok ? 0 : 1;

    save (drawChordBoxShadow(), "ChordBoxShadow.png");
    save (drawSliderThumb(), "Slider.png");
    save (drawIcon (256), "iconLarge.png");
    save (drawIcon (64), "iconSmall.png");

    return ok ? 0 : 1;
}
