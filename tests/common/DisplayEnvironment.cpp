/*
 * Registers a GoogleTest global environment whose SetUp installs the X error filter before the
 * tests run.
 */
#include "common/XErrorFilter.h"

#include <gtest/gtest.h>

namespace
{
struct DisplayEnvironment : public ::testing::Environment
{
    void SetUp() override { installXErrorFilter(); }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new DisplayEnvironment());
} // namespace
