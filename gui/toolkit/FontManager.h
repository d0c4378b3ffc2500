#pragma once

#include "Palette.h"
#include "foundation/resources/Registry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace Fonts
{

/** Process-wide cache that turns each embedded font file into one typeface,
    so that every view and look-and-feel shares it. Message thread only; only
    the creation of the instance is locked. Deleted at framework shutdown.
*/
class Manager : public juce::DeletedAtShutdown
{
public:
    Manager() = default;
    ~Manager() override;

    /** The font made from the font file at data (size bytes), at JUCE's default
        height; the caller sets the height on its copy. The same address always
        gives the same typeface, different addresses different typefaces. Data
        that holds no usable font gives JUCE's default font.
    */
    static juce::Font getFont (const void* data, int size);

    JUCE_DECLARE_SINGLETON (Manager, false)

private:
    std::map<const void*, juce::Font> cache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Manager)
};

/** The font of an embedded font file (a registry entry) at height. */
juce::Font fromResource (const Zel::Resources::Entry& resource, float height);

/** The embedded font file fileName (a Palette font, provider "BinaryData") at height. */
juce::Font embedded (const char* fileName, float height);

/** Captions and read-outs: the regular font at the palette's text height. */
juce::Font getTextFont();

/** Button texts: the regular font at height with an extra kerning factor of 0.1. */
juce::Font getButtonFont (float height = Palette::textHeight);

} // namespace Fonts
