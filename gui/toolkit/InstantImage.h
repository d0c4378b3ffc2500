#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An image component that shows an embedded bitmap ("BinaryData" provider)
    by its file name. Decoded bitmaps are shared through JUCE's image cache.
    It never takes mouse clicks. Message thread only.
*/
class InstantImage : public juce::ImageComponent
{
public:
    /** No image yet, centred placement (the image is set later). */
    InstantImage();

    /** Shows the named bitmap stretched to the component's bounds; a name
        that is not embedded shows nothing.
    */
    explicit InstantImage (const juce::String& resourceName);

    /** Shows another embedded bitmap, keeping the current placement. */
    void setResourceImage (const juce::String& resourceName);

    /** The decoded bitmap of an embedded resource, null image for none. */
    static juce::Image loadResourceImage (const juce::String& resourceName);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstantImage)
};
