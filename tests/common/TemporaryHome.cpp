#include "common/UniqueFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

// The host manager reads the known-plug-in list from the user's home and the
// presets live under it: every test program runs with a home of its own, so that
// no real list or preset is read or written.
namespace
{
class TemporaryHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        folder = makeUniqueTemporaryFolder ("veltro-test-home");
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
