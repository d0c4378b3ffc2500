#include "foundation/platform/Platform.h"
#include "foundation/presets/PresetRoots.h"
#include <gtest/gtest.h>
#include <cstdlib>

using namespace Zel::Presets;

namespace
{
    struct InstallLocation
    {
        explicit InstallLocation (const char* value)
        {
            if (value != nullptr)
                setenv ("VELTRO_CHORDS_INSTALL_LOCATION", value, 1);
            else
                unsetenv ("VELTRO_CHORDS_INSTALL_LOCATION");
        }

        ~InstallLocation() { unsetenv ("VELTRO_CHORDS_INSTALL_LOCATION"); }
    };
}

TEST (PresetRootsTest, UserRootIsMakerAndProductInDocuments)
{
    const auto documents = Zel::Platform::getUserDocumentsFolder();
    ASSERT_TRUE (documents.getFullPathName().isNotEmpty());
    EXPECT_EQ (getUserPresetRoot(), documents.getChildFile ("Tessaro").getChildFile ("Veltro Chords"));
}

TEST (PresetRootsTest, FactoryRootFollowsInstallLocationWithFallback)
{
    const auto fallback = Zel::Platform::getPublicDocumentsFolder().getChildFile ("Tessaro").getChildFile ("Veltro Chords");

    {
        InstallLocation env ("/srv/veltro");
        EXPECT_EQ (getFactoryPresetRoot(), juce::File ("/srv/veltro"));
    }
    {
        InstallLocation env ("relative/place");
        EXPECT_EQ (getFactoryPresetRoot(), fallback);
    }
    {
        InstallLocation env (nullptr);
        EXPECT_EQ (getFactoryPresetRoot(), fallback);
    }
}

TEST (PresetRootsTest, TestOverrideReplacesBothRootsUntilCleared)
{
    const auto systemUser = getUserPresetRoot();
    setPresetRootsForTesting (juce::File ("/tmp/u"), juce::File ("/tmp/f"));
    EXPECT_EQ (getUserPresetRoot(), juce::File ("/tmp/u"));
    EXPECT_EQ (getFactoryPresetRoot(), juce::File ("/tmp/f"));
    setPresetRootsForTesting ({}, {});
    EXPECT_EQ (getUserPresetRoot(), systemUser);
}

TEST (PresetRootsTest, EmptyRootGivesEmptyChildFolder)
{
    EXPECT_EQ (getPresetChildFolder (juce::File(), { "Presets", "User" }), juce::File());
    EXPECT_EQ (getPresetChildFolder (juce::File ("/r"), { "Presets", "User" }), juce::File ("/r/Presets/User"));
}
