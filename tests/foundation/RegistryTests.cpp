/*
 * Checks the resource registry, which maps resource file names such as Slider.png to data from
 * named providers, and the BinaryData lookup that serves as the BinaryData provider. The resource
 * table pairs each file name with an identifier such as Slider_png; a provider is asked for every
 * identifier when it is added, and get later answers by file name and provider name.
 */
#include "foundation/resources/Registry.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

using namespace Zel::Resources;

TEST (Registry, EveryTableResourceIsRegisteredUnderBinaryData)
{
    // The table holds 24 resources, and each must resolve with a name, data and a positive size.
    ASSERT_EQ (getResourceTable().size(), 24u);

    for (auto& row : getResourceTable())
    {
        auto entry = get (row.fileName, "BinaryData");
        EXPECT_EQ (entry.name, juce::String (row.fileName));
        EXPECT_NE (entry.data, nullptr) << row.fileName;
        EXPECT_GT (entry.size, 0) << row.fileName;
    }
}

TEST (Registry, KnownNameGivesNameSizeAndAddress)
{
    auto entry = get ("Slider.png", "BinaryData");
    EXPECT_EQ (entry.name, "Slider.png");
    EXPECT_GT (entry.size, 0);
    ASSERT_NE (entry.data, nullptr);

    // The provider's data is what the registry hands out.
    int size = 0;
    // The identifier form, with an underscore, gives back the same pointer and size the registry
    // hands out.
    EXPECT_EQ (BinaryData::getNamedResource ("Slider_png", size), entry.data);
    EXPECT_EQ (size, entry.size);
}

TEST (Registry, NamesAreCaseSensitive)
{
    // The case differs from Slider.png, so nothing is found.
    auto entry = get ("slider.png", "BinaryData");
    EXPECT_EQ (entry.data, nullptr);
    EXPECT_EQ (entry.size, 0);
}

TEST (Registry, UnknownNameGivesTheSameEmptyEntryTwice)
{
    for (int i = 0; i < 2; ++i)
    {
        auto entry = get ("NoSuchPicture.png", "BinaryData");
        EXPECT_TRUE (entry.name.isEmpty());
        EXPECT_EQ (entry.size, 0);
        EXPECT_EQ (entry.data, nullptr);
    }
}

TEST (Registry, KnownNameUnderUnknownProviderIsEmpty)
{
    // A known file name under an unknown provider also loses its name, unlike a known provider
    // that lacks the resource.
    auto entry = get ("Slider.png", "NoSuchProvider");
    EXPECT_TRUE (entry.name.isEmpty());
    EXPECT_EQ (entry.data, nullptr);
}

TEST (Registry, AddProviderAsksForEveryIdentifierInTableOrder)
{
    Registry registry;
    juce::StringArray asked;
    static const char fake[] = "x";

    // The callback runs during addProvider, once per table row in table order; only Slider_svg
    // answers with data.
    registry.addProvider ("Test", [&] (const char* identifier, int& size) -> const char* {
        asked.add (identifier);

        if (juce::String (identifier) == "Slider_svg")
        {
            size = 1;
            return fake;
        }

        size = 0;
        return nullptr;
    });

    ASSERT_EQ (asked.size(), (int) getResourceTable().size());

    for (size_t i = 0; i < getResourceTable().size(); ++i)
        EXPECT_EQ (asked[(int) i], juce::String (getResourceTable()[i].identifier));

    auto found = registry.get ("Slider.svg", "Test");
    EXPECT_EQ (found.data, fake);
    EXPECT_EQ (found.size, 1);

    // A resource the provider does not know keeps its name but no data.
    auto missing = registry.get ("Slider.png", "Test");
    EXPECT_EQ (missing.name, "Slider.png");
    EXPECT_EQ (missing.data, nullptr);
    EXPECT_EQ (missing.size, 0);
}

TEST (BinaryDataProvider, AnswersIdentifiersOnly)
{
    struct Case
    {
        const char* identifier;
        bool known;
    };

    // Only identifiers are answered; a file name, an empty string or a shortened identifier gives
    // null and no positive size.
    const Case cases[] = {
        { "Slider_png", true },
        { "RobotoMonoLight_ttf", true },
        { "MainFrameStaticVeltroW3768_png", true },
        { "Slider.png", false },
        { "", false },
        { "Slider_pn", false },
    };

    for (auto& c : cases)
    {
        int size = -1;
        auto* data = BinaryData::getNamedResource (c.identifier, size);
        EXPECT_EQ (data != nullptr, c.known) << c.identifier;
        EXPECT_EQ (size > 0, c.known) << c.identifier;
    }

    int size = -1;
    // A null identifier returns null and sets size to 0.
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (BinaryDataProvider, BitmapsHaveTheirDesignSizes)
{
    struct Case
    {
        const char* name;
        int width, height;
    };

    const Case cases[] = {
        { "MainFrameStaticVeltroW942.png", 942, 390 },
        { "MainFrameStaticW1884.png", 1884, 780 },
        { "MainFrameStaticVeltroW2826.png", 2826, 1170 },
        { "MainFrameStaticW3768.png", 3768, 1560 },
        { "SettingsDropUpMenu.png", 510, 795 },
    };

    // PNG keeps width and height big-endian at bytes 16 and 20.
    auto readBE = [] (const unsigned char* p) { return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; };

    for (auto& c : cases)
    {
        auto entry = get (c.name, "BinaryData");
        // More than 24 bytes keeps both reads inside the data.
        ASSERT_GT (entry.size, 24) << c.name;
        auto* bytes = static_cast<const unsigned char*> (entry.data);
        EXPECT_EQ (readBE (bytes + 16), c.width) << c.name;
        EXPECT_EQ (readBE (bytes + 20), c.height) << c.name;
    }
}
