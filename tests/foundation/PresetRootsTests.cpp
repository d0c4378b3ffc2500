/*
 * Checks how the user and factory preset roots are found. The user root lies under the documents
 * folder, and the factory root comes from an install location with a public-documents fallback.
 * The tests also cover the testing override and building a child folder. InstallLocation sets the
 * variable for one scope and removes it on exit, so the cases cannot leak into each other.
 */
#include "foundation/platform/Platform.h"
#include "foundation/presets/PresetRoots.h"
#include <gtest/gtest.h>
#include <cstdlib>

using namespace Zel::Presets;

#if ! JUCE_WINDOWS
namespace
{
// On Linux an environment variable stands in for the installer's registry entry.
struct InstallLocation
{
    // A null value removes the variable, so the case with no install location can be tested.
    explicit InstallLocation (const char* value)
    {
        if (value != nullptr)
            setenv ("VELTRO_CHORDS_INSTALL_LOCATION", value, 1);
        else
            unsetenv ("VELTRO_CHORDS_INSTALL_LOCATION");
    }

    // The destructor always removes the variable, whatever it held before the object was made.
    ~InstallLocation() { unsetenv ("VELTRO_CHORDS_INSTALL_LOCATION"); }
};
}
#endif

TEST (PresetRootsTest, UserRootIsMakerAndProductInDocuments)
{
    const auto documents = Zel::Platform::getUserDocumentsFolder();
    ASSERT_TRUE (documents.getFullPathName().isNotEmpty());
    EXPECT_EQ (getUserPresetRoot(), documents.getChildFile ("Tessaro").getChildFile ("Veltro Chords"));
}

TEST (PresetRootsTest, FactoryRootFollowsInstallLocationWithFallback)
{
    const auto fallback = Zel::Platform::getPublicDocumentsFolder().getChildFile ("Tessaro").getChildFile ("Veltro Chords");

#if JUCE_WINDOWS
    // The registry entry is set by the Windows tests of the platform layer; here only the fallback.
    if (Zel::Platform::getInstallLocation().isEmpty())
        EXPECT_EQ (getFactoryPresetRoot(), fallback);
#else
    {
        InstallLocation env ("/srv/veltro");
        EXPECT_EQ (getFactoryPresetRoot(), juce::File ("/srv/veltro"));
    }
    {
        // A relative path is not accepted as an install location, so the fallback is used.
        InstallLocation env ("relative/place");
        EXPECT_EQ (getFactoryPresetRoot(), fallback);
    }
    {
        InstallLocation env (nullptr);
        EXPECT_EQ (getFactoryPresetRoot(), fallback);
    }
#endif
}

TEST (PresetRootsTest, TestOverrideReplacesBothRootsUntilCleared)
{
    const auto systemUser = getUserPresetRoot();
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    setPresetRootsForTesting (temp.getChildFile ("u"), temp.getChildFile ("f"));
    EXPECT_EQ (getUserPresetRoot(), temp.getChildFile ("u"));
    EXPECT_EQ (getFactoryPresetRoot(), temp.getChildFile ("f"));
    // Passing empty files clears the override and brings back the system roots.
    setPresetRootsForTesting ({}, {});
    EXPECT_EQ (getUserPresetRoot(), systemUser);
}

TEST (PresetRootsTest, EmptyRootGivesEmptyChildFolder)
{
    // An empty root yields an empty File rather than a path built from the child names alone.
    EXPECT_EQ (getPresetChildFolder (juce::File(), { "Presets", "User" }), juce::File());
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    EXPECT_EQ (getPresetChildFolder (temp, { "Presets", "User" }), temp.getChildFile ("Presets").getChildFile ("User"));
}
