/*
 * Decodes embedded bitmaps and shares them through JUCE's image cache. Each constructor and
 * setResourceImage goes through loadResourceImage.
 */
#include "InstantImage.h"

#include "foundation/resources/Registry.h"

InstantImage::InstantImage()
    : juce::ImageComponent (juce::String())
{
    setImagePlacement (juce::RectanglePlacement::centred);
    setInterceptsMouseClicks (false, false);
}

InstantImage::InstantImage (const juce::String& resourceName)
    : juce::ImageComponent (juce::String())
{
    setImagePlacement (juce::RectanglePlacement::centred);
    setName (resourceName);
    // This stretches the image over the bounds and replaces the centred placement set just above.
    setImage (loadResourceImage (resourceName), juce::RectanglePlacement::stretchToFit);
    setInterceptsMouseClicks (false, false);
}

void InstantImage::setResourceImage (const juce::String& resourceName)
{
    setImage (loadResourceImage (resourceName));
}

juce::Image InstantImage::loadResourceImage (const juce::String& resourceName)
{
    auto entry = Zel::Resources::get (resourceName, "BinaryData");

    // A name with no entry or no bytes gives a null image, so the component shows nothing.
    if (entry.data == nullptr || entry.size <= 0)
        return {};

    // Keyed by the data's address, so every component showing this resource shares one bitmap.
    const auto key = (juce::int64) (juce::pointer_sized_int) entry.data;
    // The key is the data's address, so every component showing this resource gets the same cached
    // bitmap.
    auto image = juce::ImageCache::getFromHashCode (key);

    if (! image.isValid())
    {
        image = juce::ImageFileFormat::loadFrom (entry.data, (size_t) entry.size);

        // Only a decoded image is cached, so bytes that fail to decode are tried again on each
        // load.
        if (image.isValid())
            juce::ImageCache::addImageToCache (image, key);
    }

    return image;
}
