#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

// The host manager reads the known-plug-in list from the user's home; every
// hosting test runs with a home of its own so that no real list is read or written.
namespace
{
class TemporaryHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("veltro-hosting-home", {}, false);
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        folder.deleteRecursively();
    }

private:
    juce::File folder;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment (new TemporaryHome());
} // namespace
