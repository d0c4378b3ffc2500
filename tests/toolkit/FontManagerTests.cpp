/*
 * Checks that fonts built from embedded resources come from one cached typeface per resource
 * whatever height is asked for, that each bundled font loads with the expected family name, and
 * that distinct resources give distinct typefaces. It also checks that an unknown resource still
 * gives a font at the asked height and that the button font is Roboto Regular with extra kerning.
 * The helper looks each resource up by name in the BinaryData set, and every test goes through
 * Fonts::fromResource with it.
 */
#include "gui/toolkit/FontManager.h"

#include <gtest/gtest.h>

namespace
{
Zel::Resources::Entry font (const char* name) { return Zel::Resources::get (name, "BinaryData"); }
}

TEST (FontManager, SameResourceSharesOneTypefaceAtEachHeight)
{
    auto a = Fonts::fromResource (font ("Roboto-Regular.ttf"), 13.0f);
    auto b = Fonts::fromResource (font ("Roboto-Regular.ttf"), 15.0f);

    EXPECT_FLOAT_EQ (a.getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (b.getHeight(), 15.0f);
    ASSERT_NE (a.getTypefacePtr(), nullptr);
    // Equal pointers show the typeface is reused for the resource and not rebuilt for each height;
    // only the returned font's height differs.
    EXPECT_EQ (a.getTypefacePtr(), b.getTypefacePtr());

    // The cached font keeps JUCE's default height.
    auto entry = font ("Roboto-Regular.ttf");
    EXPECT_FLOAT_EQ (Fonts::Manager::getFont (entry.data, entry.size).getHeight(), juce::Font().getHeight());
}

TEST (FontManager, EveryEmbeddedFontLoadsWithItsFamily)
{
    struct Case
    {
        const char* name;
        const char* family;
    };

    const Case cases[] = {
        { "Roboto-Regular.ttf", "Roboto" },
        { "Roboto-Medium.ttf", "Roboto" },
        { "Roboto-Bold.ttf", "Roboto" },
        { "Lato-Regular.ttf", "Lato" },
        { "NotoSans-Regular.ttf", "Noto Sans" },
        { "RobotoMono-Light.ttf", "Mono" },
    };

    for (auto& c : cases)
    {
        auto f = Fonts::fromResource (font (c.name), 12.0f);
        ASSERT_NE (f.getTypefacePtr(), nullptr) << c.name;
        // Matching uses contains, so the family only has to appear inside the typeface name, and a
        // failure prints the name actually found.
        EXPECT_TRUE (f.getTypefacePtr()->getName().contains (c.family)) << c.name << ": " << f.getTypefacePtr()->getName();
        // A positive width for a short string shows the typeface really has glyphs, not just a
        // name.
        EXPECT_GT (f.getStringWidthFloat ("Chord"), 0.0f) << c.name;
    }
}

TEST (FontManager, DifferentResourcesGiveDifferentTypefaces)
{
    auto regular = Fonts::fromResource (font ("Roboto-Regular.ttf"), 12.0f);
    auto bold = Fonts::fromResource (font ("Roboto-Bold.ttf"), 12.0f);
    EXPECT_NE (regular.getTypefacePtr(), bold.getTypefacePtr());
}

TEST (FontManager, MissingResourceGivesTheDefaultFont)
{
    auto f = Fonts::fromResource (font ("NoSuchFont.ttf"), 14.0f);
    // Only the requested height is checked here; which typeface stands in is left open.
    EXPECT_FLOAT_EQ (f.getHeight(), 14.0f);
}

TEST (FontManager, ButtonFontIsKernedRobotoRegular)
{
    auto f = Fonts::getButtonFont (20.0f);
    EXPECT_FLOAT_EQ (f.getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (f.getExtraKerningFactor(), 0.1f);
    // Comparing against the cached Roboto Regular typeface means the button font must reuse that
    // same entry rather than load a second copy.
    EXPECT_EQ (f.getTypefacePtr(), Fonts::fromResource (font ("Roboto-Regular.ttf"), 20.0f).getTypefacePtr());
}
