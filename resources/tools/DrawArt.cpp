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
//
// The colours come from the product's palette and every rectangle under a
// control from the panel's geometry, which the editor reads too: a control
// moved there moves its picture with it.

#include "gui/editor/PanelGeometry.h"
#include "gui/toolkit/Palette.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>

namespace
{

namespace Geometry = VC::PanelGeometry;
using Geometry::Control;
using Geometry::Edition;

const juce::Colour dark { Palette::dark };
const juce::Colour greyText { Palette::grey };
const juce::Colour red { Palette::red };
const juce::Colour orange { Palette::orange };
const juce::Colour light { Palette::light };

// The pictures' own colours: the panel's surfaces.
const juce::Colour panelTop { 0xfff7f7f8 };
const juce::Colour panelBottom { 0xffe6e7ea };
const juce::Colour cardFill { 0xfffdfdfd };
const juce::Colour cardOutline { 0xffd5d7db };
const juce::Colour buttonFace { 0xfff4f5f7 };
const juce::Colour buttonEdge { 0xffe1e3e7 };
const juce::Colour laneGuide { 0xff222b36 };

constexpr auto designWidth = (float) VC::EditorDesign::width;
constexpr auto designHeight = (float) VC::EditorDesign::panelHeight;

/** The header strip's height and the accent line under it. */
constexpr float headerHeight = 76.0f;
constexpr float accentHeight = 2.0f;

juce::Rectangle<float> toFloat (Geometry::Rect<int> r)
{
    return { (float) r.x, (float) r.y, (float) r.width, (float) r.height };
}

/** A control's rectangle on the edition's panel. */
juce::Rectangle<float> panelArea (Control control, Edition edition = Edition::product)
{
    return toFloat (Geometry::areaOf (control, edition));
}

/** r with each edge moved outwards by its own amount (inwards when negative). */
juce::Rectangle<float> withEdgesOut (juce::Rectangle<float> r, float left, float top, float right, float bottom)
{
    return juce::Rectangle<float>::leftTopRightBottom (r.getX() - left, r.getY() - top, r.getRight() + right, r.getBottom() + bottom);
}

/** A part of a view given on the view's own design, placed on the view's rectangle. */
juce::Rectangle<float> partOf (juce::Rectangle<float> view, Geometry::Rect<int> design, Geometry::Rect<int> part)
{
    const auto sx = view.getWidth() / (float) design.width;
    const auto sy = view.getHeight() / (float) design.height;
    return part.scaled<juce::Rectangle<float>> (sx, sy) + view.getPosition();
}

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
    constexpr auto sideWidth = (float) Geometry::presetArrowWidth;
    constexpr auto windowSwitchWidth = (float) Geometry::hostWindowSwitchWidth;

    g.setColour (light);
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
    const auto name = panelArea (Control::monitorButton);
    g.setFont (fonts.make (true, 22.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("VELTRO", name.withWidth (86.0f), juce::Justification::centredLeft, false);

    // The tag follows the name, reaching past the hot spot.
    const auto tag = name.withX (name.getX() + 85.0f).withWidth (60.0f);

    if (edition == Edition::product)
    {
        g.setFont (fonts.make (false, 13.0f));
        g.setColour (orange);
        g.drawText ("CHORDS", tag, juce::Justification::centredLeft, false);
        return;
    }

    // The edition's name needs the header's room for the bend-range box, so
    // its tag stands under "CHORDS".
    g.setFont (fonts.make (false, 13.0f));
    g.setColour (orange);
    g.drawText ("CHORDS", tag.withY (name.getY() + 2.0f).withHeight (17.0f), juce::Justification::centredLeft, false);
    g.setFont (fonts.make (true, 9.0f).withExtraKerningFactor (0.12f));
    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.drawText ("MIDI FX", tag.withY (name.getY() + 19.0f).withHeight (12.0f), juce::Justification::centredLeft, false);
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
        g.drawText (text, strip.withY (strip.getY() - 13.0f).withHeight (12.0f), juce::Justification::centredLeft, false);
    };

    if (edition == Edition::product)
    {
        const auto sound = panelArea (Control::soundPresetMenu), chords = panelArea (Control::chordPresetMenu);
        caption ("SOUND", sound);
        caption ("CHORD PRESET", chords);
        drawSelectorStrip (g, sound, true);
        drawSelectorStrip (g, chords, false);
        return;
    }

    const auto chords = panelArea (Control::chordPresetMenu, edition);
    caption ("CHORD PRESET", chords);
    drawSelectorStrip (g, chords, false);

    // The bend-range box shows only its choice: its caption and face are part
    // of the picture, the caption from the box's left inset to just before the face.
    const auto box = panelArea (Control::bendRangeBox, edition);
    const auto face = partOf (box, Geometry::bendRangeDesign, Geometry::bendRangeChoice);
    const auto captionArea = juce::Rectangle<float>::leftTopRightBottom (box.getX() + (float) Geometry::bendRangeCaption.x,
                                                                         face.getY(), face.getX() - 6.0f, face.getBottom());
    g.setFont (fonts.make (false, Palette::textHeight));
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.drawText ("MPE Bend Range", captionArea, juce::Justification::centredRight, false);
    g.setColour (light);
    g.fillRoundedRectangle (face, 4.0f);
}

/** The main panel's background, drawn on the 942 x 390 design and scaled to width. */
juce::Image drawBackground (int width, bool veltroMode, Edition edition, const Fonts& fonts)
{
    const int height = juce::roundToInt (width * (double) designHeight / (double) designWidth);
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) width / designWidth, (float) height / designHeight));

    g.setGradientFill (juce::ColourGradient (panelTop, 0.0f, 0.0f, panelBottom, 0.0f, designHeight, false));
    g.fillRect (0.0f, 0.0f, designWidth, designHeight);

    // Header strip with the product's name on the monitor hot spot.
    g.setColour (dark);
    g.fillRect (0.0f, 0.0f, designWidth, headerHeight);
    g.setColour (veltroMode ? orange : red);
    g.fillRect (0.0f, headerHeight, designWidth, accentHeight);

    drawProductName (g, edition, fonts);
    drawHeaderControls (g, edition, fonts);

    // Credits hot spot.
    g.setFont (fonts.make (false, 12.0f));
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.drawText ("ABOUT", panelArea (Control::creditsButton), juce::Justification::centred, false);

    // Cards behind the views: wheel, displays, chord slots, keyboard, mode column.
    const auto wheel = panelArea (Control::wheelSection);
    const auto displays = panelArea (Control::sliderSection);
    const auto displayCard = withEdgesOut (displays, 4.0f, 6.0f, 4.0f, 4.0f);
    const auto modes = panelArea (Control::modeButtons);
    drawCard (g, withEdgesOut (wheel, -5.0f, -6.0f, -4.0f, -6.0f), 8.0f, cardFill);
    // The display card is dark, so that the chord colours of the names and the
    // visualiser read clearly.
    drawCard (g, displayCard, 8.0f, dark);
    drawCard (g, withEdgesOut (panelArea (Control::chordSlots), 0.0f, 0.0f, 0.0f, -2.0f), 8.0f, cardFill);
    drawCard (g, withEdgesOut (panelArea (Control::keyboardPort), 4.0f, -1.0f, 4.0f, 1.0f), 8.0f, cardFill);
    drawCard (g, withEdgesOut (modes.withBottom (panelArea (Control::noReturnButton).getBottom()), 6.0f, 6.0f, 6.0f, 6.0f), 8.0f, cardFill);

    // Faces of the three mode buttons and the two per-mode switches: the
    // selected mode fills its face orange, a switch that is on outlines its own.
    const auto modeButton = [&modes] (int i) {
        return modes.withY (modes.getY() + (float) (Geometry::modeButtonPitch * i)).withHeight ((float) Geometry::modeButtonHeight);
    };

    for (auto face : { modeButton (0), modeButton (1), modeButton (2), panelArea (Control::noLastButton), panelArea (Control::noReturnButton) })
    {
        g.setColour (buttonFace);
        g.fillRoundedRectangle (face, 8.0f);
        g.setColour (buttonEdge);
        g.drawRoundedRectangle (face.reduced (0.5f), 7.5f, 1.0f);
    }

    // The wheel's groove, from the read-out's top to the track's foot.
    g.setColour (juce::Colour (0xffe2e4e8));
    g.fillRoundedRectangle (wheel.getX() + 25.0f, wheel.getY() + 18.0f, 10.0f, 250.0f, 5.0f);

    // The visualiser's lanes (top: bend-up targets, middle: the resting voices,
    // bottom: bend-down targets); VELTRO mode has no bottom lane, its
    // instruction line sits there.
    const auto lanes = displays.reduced (4.0f, 0.0f);
    g.setColour (laneGuide);

    for (auto offset : { 33.8f, 56.0f, 78.2f })
        if (! (veltroMode && offset > 70.0f))
            g.fillRect (lanes.getX(), displays.getY() + offset - 0.5f, lanes.getWidth(), 1.0f);

    if (veltroMode)
    {
        // In VELTRO mode the display card carries an accent line along its top.
        g.setColour (orange);
        g.fillRoundedRectangle (lanes.getX(), displayCard.getY(), lanes.getWidth(), 3.0f, 1.5f);
    }

    // Settings hot spot: a gear and its caption.
    const auto settings = panelArea (Control::settingsButton);
    drawGear (g, { settings.getX() + 23.0f, settings.getCentreY() }, 9.0f, greyText);
    g.setFont (fonts.make (true, 12.0f));
    g.setColour (greyText);
    g.drawText ("SETTINGS", settings.withTrimmedLeft (37.0f), juce::Justification::centredLeft, false);

    return image;
}

/** The settings pop-up's panel at three pixels per design unit: 170 x 265
    with the bend-range row, 170 x 224 for the edition's five rows.
*/
juce::Image drawSettingsPanel (Edition edition)
{
    const auto popup = panelArea (Control::settingsPopup, edition);
    const auto popupHeight = popup.getHeight();
    juce::Image image (juce::Image::ARGB, juce::roundToInt (popup.getWidth() * 3.0f), juce::roundToInt (popupHeight * 3.0f), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (3.0f));

    // The panel ends 12 units above the bottom, where the pointer's tip is.
    const float panelBottom = popupHeight - 12.0f;
    juce::Path panel, pointer;
    panel.addRoundedRectangle (3.0f, 3.0f, popup.getWidth() - 6.0f, panelBottom - 3.0f, 8.0f);
    // The pointer at the bottom points down at the settings hot spot.
    pointer.startNewSubPath (125.0f, panelBottom - 0.5f);
    pointer.lineTo (132.0f, popupHeight - 3.0f);
    pointer.lineTo (139.0f, panelBottom - 0.5f);

    juce::Path body (panel);
    body.addTriangle (125.0f, panelBottom - 0.5f, 139.0f, panelBottom - 0.5f, 132.0f, popupHeight - 3.0f);

    juce::DropShadow (juce::Colours::black.withAlpha (0.25f), 5, { 0, 1 }).drawForPath (g, body);
    g.setColour (light);
    g.fillPath (body);
    g.setColour (cardOutline);
    g.strokePath (panel, juce::PathStrokeType (0.6f));

    // The pointer's base opens into the panel: cover the outline there, then edge its two sides.
    g.setColour (light);
    g.fillRect (125.6f, panelBottom - 0.6f, 12.8f, 1.2f);
    g.setColour (cardOutline);
    g.strokePath (pointer, juce::PathStrokeType (0.6f));

    // The face of the bend-range box, where the bottom row shows its choice.
    // The edition's pop-up has no such row: its box sits on the panel itself.
    if (edition == Edition::product)
    {
        // Drawn to a tenth of a unit (a third of a pixel here).
        const auto toTenth = [] (float v) { return std::round (v * 10.0f) / 10.0f; };
        const auto face = partOf (toFloat (Geometry::settingsRowArea (Geometry::SettingsRow::bendRange)),
                                  Geometry::bendRangeDesign, Geometry::bendRangeChoice);
        const juce::Rectangle<float> rangeBox (toTenth (face.getX()), toTenth (face.getY()),
                                               toTenth (face.getWidth()), toTenth (face.getHeight()));
        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (rangeBox, 4.0f);
        g.setColour (cardOutline);
        g.drawRoundedRectangle (rangeBox.reduced (0.3f), 4.0f, 0.6f);
    }

    return image;
}

/** The soft shadow under a chord slot's face: the slot's shadow box at three pixels per unit. */
juce::Image drawChordBoxShadow()
{
    const auto& box = Geometry::slotShadow;
    const auto& slotFace = Geometry::slotFace;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (box.width * 3.0f), juce::roundToInt (box.height * 3.0f), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (3.0f));

    // The face where the slot has it, inside the shadow box.
    juce::Path face;
    face.addRoundedRectangle (slotFace.x - box.x, slotFace.y - box.y, slotFace.width, slotFace.height, 9.0f);
    juce::DropShadow (juce::Colours::black.withAlpha (0.28f), 8, { 0, 2 }).drawForPath (g, face);

    // An empty slot draws no face, so the shadow's own face area is the empty
    // face: white with a hairline edge, never the blurred grey under it.
    g.setColour (juce::Colours::white);
    g.fillPath (face);
    g.setColour (juce::Colour (0xffdfe2e6));
    g.strokePath (face, juce::PathStrokeType (0.7f));

    return image;
}

/** The pitch-wheel thumb as a bitmap: the track's width by the thumb's height
    in design units, at three pixels per unit.
*/
juce::Image drawSliderThumb()
{
    constexpr auto w = (float) Geometry::wheelTrackWidth, h = (float) Geometry::wheelThumbHeight;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (w * 3.0f), juce::roundToInt (h * 3.0f), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (3.0f));

    // A body with a red mark across its middle and a grip line either side.
    const auto middle = h * 0.5f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a3440), 0.0f, 1.0f, dark, 0.0f, h - 1.0f, false));
    g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 5.0f);
    g.setColour (red);
    g.fillRoundedRectangle (4.0f, middle - 1.0f, w - 8.0f, 2.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.25f));

    for (auto offset : { -6.0f, 6.0f })
        g.fillRoundedRectangle (7.0f, middle + offset - 0.5f, w - 14.0f, 1.0f, 0.5f);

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
