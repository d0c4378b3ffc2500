/*
 * Builds the fixture and the picture tools the display tests share. The fixture stores three
 * chords in its own table and sets the engine's trigger, bend and offset fields by hand, so the
 * model reads them as if the engine had written them. The render helpers paint a component into an
 * ARGB image that starts transparent, either alone or over the matching crop of the panel's
 * background picture; the counters then scan that image pixel by pixel.
 */
#include "editor/DisplayTestKit.h"

#include "common/ChordNotes.h"
#include "foundation/resources/Registry.h"

namespace DisplayTest
{

ModelFixture::ModelFixture()
{
    // These go into slots 1, 2 and 3, which the header places on triggers 38, 40 and 41.
    store (1, { 62, 65, 69 });
    store (2, { 57, 60, 64 });
    store (3, { 53, 57, 60, 64 });
}

void ModelFixture::store (int slot, std::vector<int> numbers)
{
    storeChord (table, slot, numbers);
}

void ModelFixture::setMode (PlayMode m)
{
    params.mode->setMode (m);
}

void ModelFixture::play (int sounding, int up, int down, int home)
{
    perf().soundingTrigger = sounding;
    perf().upTrigger = up;
    perf().downTrigger = down;
    perf().homeTrigger = home;
    // A chord counts as sounding for any trigger of 0 or above, so -1 clears it.
    perf().chordSounding = sounding >= 0;
}

void ModelFixture::bendTo (int bend, std::initializer_list<float> offsets)
{
    perf().bend = bend;
    size_t i = 0;

    // Every offset is zeroed first, so voices past the given list keep nothing from an earlier
    // bend.
    for (auto& o : perf().voiceOffset)
        o = 0.0f;

    for (auto o : offsets)
        perf().voiceOffset[i++] = o;
}

ChordNoteList notes (std::initializer_list<int> numbers, int offset)
{
    ChordNoteList list;
    // Channels start at 2 and rise by one per note: {60, 64, 67} gets channels 2, 3 and 4, all
    // with the same offset.
    int channel = 2;

    for (auto n : numbers)
        list.push_back ({ n, channel++, offset });

    return list;
}

juce::Image renderOnPanel (juce::Component& component, juce::Rectangle<int> designArea,
                           bool veltroBackground, float scale)
{
    // Rounding outward keeps a fractional scaled size from clipping the component.
    const auto size = (designArea.toFloat() * scale).getSmallestIntegerContainer();
    component.setBounds (0, 0, size.getWidth(), size.getHeight());

    // The background picture whose width is closest above the panel's.
    const auto panelWidth = juce::roundToInt (942.0f * scale);
    // Widths beyond 2826 use the largest picture: scale 1.37 gives a 1291 panel and picks 1884,
    // while scale 4 gives 3768 and falls through to 3768.
    int pictureWidth = 3768;

    for (int w : { 942, 1884, 2826 })
        if (panelWidth <= w)
        {
            pictureWidth = w;
            break;
        }

    const auto name = juce::String ("MainFrameStatic") + (veltroBackground ? "Veltro" : "") + "W" + juce::String (pictureWidth) + ".png";
    const auto entry = Zel::Resources::get (name, "BinaryData");
    const auto picture = juce::ImageCache::getFromMemory (entry.data, entry.size);

    juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    juce::Graphics g (image);
    // The scale comes from the picture actually loaded, so with a 1884-wide picture a design area
    // of 10, 20, 100 x 40 is cropped from 20, 40, 200 x 80.
    const auto pictureScale = (float) picture.getWidth() / 942.0f;
    const auto source = (designArea.toFloat() * pictureScale).toNearestInt();
    // The crop is stretched to fill the whole image before the component is painted over it.
    g.drawImage (picture, 0, 0, size.getWidth(), size.getHeight(),
                 source.getX(), source.getY(), source.getWidth(), source.getHeight());
    component.paintEntireComponent (g, false);
    return image;
}

juce::Image render (juce::Component& component)
{
    // The size is at least 1 x 1, so a component with no size still yields a valid image that
    // stays transparent.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // Clipping to the image keeps out-of-range areas from reading outside it; an area fully
    // outside counts 0.
    area = area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = data.getPixelColour (x, y);

            // Every channel must be within tolerance and alpha above 200, so faint antialiased
            // edges do not count toward a colour.
            if (std::abs (c.getRed() - colour.getRed()) <= tolerance && std::abs (c.getGreen() - colour.getGreen()) <= tolerance && std::abs (c.getBlue() - colour.getBlue()) <= tolerance && c.getAlpha() > 200)
                ++count;
        }

    return count;
}

int countInk (const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    area = area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (data.getPixelColour (x, y).getAlpha() > 0)
                ++count;

    return count;
}

juce::Range<int> inkRows (const juce::Image& image)
{
    int top = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        if (countInk (image, { 0, y, image.getWidth(), 1 }) > 0)
        {
            if (top < 0)
                top = y;

            // bottom is one past the last inked row, so ink on rows 5 to 9 gives the range 5 to
            // 10.
            bottom = y + 1;
        }

    // An image with no ink gives the empty range.
    return top < 0 ? juce::Range<int>() : juce::Range<int> (top, bottom);
}

} // namespace DisplayTest
