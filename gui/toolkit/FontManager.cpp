/*
 * Turns embedded font files into cached typefaces and hands out copies at a chosen height. getFont
 * keeps one font per data address; fromResource and embedded look up the registry entry first, and
 * the text and button helpers pick the regular palette font.
 */
#include "FontManager.h"

namespace Fonts
{

JUCE_IMPLEMENT_SINGLETON (Manager)

Manager::~Manager()
{
    clearSingletonInstance();
}

juce::Font Manager::getFont (const void* data, int size)
{
    auto* manager = getInstance();

    // With no manager, no data or no bytes, this gives JUCE's default font and caches nothing.
    if (manager == nullptr || data == nullptr || size <= 0)
        return {};

    auto found = manager->cache.find (data);

    if (found == manager->cache.end())
    {
        auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        // A blob that yields no typeface is cached as the default font as well, so it is parsed
        // only once.
        found = manager->cache.emplace (data, typeface != nullptr ? juce::Font (typeface) : juce::Font()).first;
    }

    return found->second;
}

juce::Font fromResource (const Zel::Resources::Entry& resource, float height)
{
    auto font = Manager::getFont (resource.data, resource.size);
    // Only the returned copy gets the height; the cached font keeps its own.
    font.setHeight (height);
    return font;
}

juce::Font embedded (const char* fileName, float height)
{
    return fromResource (Zel::Resources::get (fileName, "BinaryData"), height);
}

juce::Font getTextFont()
{
    return embedded (Palette::regularFont, Palette::textHeight);
}

juce::Font getButtonFont (float height)
{
    // Button texts differ from captions only by the extra kerning of 0.1.
    return embedded (Palette::regularFont, height).withExtraKerningFactor (0.1f);
}

} // namespace Fonts
