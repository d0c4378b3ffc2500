// The static image and compression libraries linked into the Windows build
// (libpng, libjpeg-turbo, zlib) work through JUCE: what the plug-in's embedded
// bitmaps and state compression rely on.
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
// Each pixel gets its own colour, and every value fits in a byte: red is x * 10 (0 to 230), green
// is y * 15 (0 to 225), and blue is 128.
juce::Image makeTestImage()
{
    juce::Image image (juce::Image::RGB, 24, 16, true);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 10), (juce::uint8) (y * 15), (juce::uint8) 128));

    return image;
}

juce::Image roundTrip (juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;

    // On any failure an invalid Image comes back, which the tests' isValid assertions catch.
    if (! format.writeImageToStream (image, out))
        return {};

    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);

    // The check reads the stream's header, so the position is reset before decoding.
    if (! format.canUnderstand (in))
        return {};

    in.setPosition (0);
    return format.decodeImage (in);
}
}

TEST (WindowsImageLibraries, PngRoundTripIsExact)
{
    juce::PNGImageFormat png;
    const auto original = makeTestImage();
    const auto decoded = roundTrip (png, original);

    ASSERT_TRUE (decoded.isValid());
    ASSERT_EQ (decoded.getBounds(), original.getBounds());

    // PNG is lossless, so every pixel must match exactly. The coordinates are printed on the first
    // mismatch.
    for (int y = 0; y < original.getHeight(); ++y)
        for (int x = 0; x < original.getWidth(); ++x)
            ASSERT_EQ (decoded.getPixelAt (x, y).getARGB(), original.getPixelAt (x, y).getARGB()) << x << "," << y;
}

TEST (WindowsImageLibraries, JpegRoundTripKeepsTheImage)
{
    juce::JPEGImageFormat jpeg;
    // Highest quality, so that the centre pixel (12, 8), expected as (120, 120, 128), stays within
    // 12 of each channel.
    jpeg.setQuality (1.0f);
    const auto original = makeTestImage();
    const auto decoded = roundTrip (jpeg, original);

    ASSERT_TRUE (decoded.isValid());
    ASSERT_EQ (decoded.getBounds(), original.getBounds());

    // Lossy: close, not equal.
    const auto a = original.getPixelAt (12, 8), b = decoded.getPixelAt (12, 8);
    EXPECT_NEAR (a.getRed(), b.getRed(), 12);
    EXPECT_NEAR (a.getGreen(), b.getGreen(), 12);
    EXPECT_NEAR (a.getBlue(), b.getBlue(), 12);
}

TEST (WindowsImageLibraries, GzipRoundTrip)
{
    juce::MemoryOutputStream compressed;
    // Repeated text compresses well, so a smaller output shows that deflate really ran.
    const juce::String text = juce::String::repeatedString ("<chord name=\"Cmaj7\"/>", 200);

    {
        // The compressor lives in its own scope, so its destructor flushes the gzip stream into
        // compressed before it is measured and read.
        juce::GZIPCompressorOutputStream zipper (compressed, 9);
        zipper << text;
    }

    EXPECT_LT (compressed.getDataSize(), (size_t) text.getNumBytesAsUTF8());

    juce::MemoryInputStream in (compressed.getData(), compressed.getDataSize(), false);
    juce::GZIPDecompressorInputStream unzipper (in);
    EXPECT_EQ (unzipper.readEntireStreamAsString(), text);
}
