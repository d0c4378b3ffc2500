/*
 * Checks that Version reads dotted text into three numbers, orders versions field by field, and
 * converts to text and to a var and back without change.
 */
#include "foundation/presets/Version.h"
#include <gtest/gtest.h>

using Zel::Version;

TEST (VersionTest, ParsesTextAsThreeNumbers)
{
    struct Case
    {
        const char* text;
        int major, minor, patch;
    };

    // Missing or non-numeric fields read as 0, as the empty middle of "2..5" does, fields after
    // the third are ignored, and a number too large for an int clamps to 2147483647.
    const Case cases[] = {
        { "1.4.0", 1, 4, 0 },
        { "1.4", 1, 4, 0 },
        { "1.4.0.7", 1, 4, 0 },
        { "abc", 0, 0, 0 },
        { "", 0, 0, 0 },
        { "2..5", 2, 0, 5 },
        { "0.10.3", 0, 10, 3 },
        { "99999999999999999999.1.1", 2147483647, 1, 1 },
    };

    for (auto& c : cases)
    {
        const Version v (juce::String (c.text));
        EXPECT_EQ (v.major, c.major) << c.text;
        EXPECT_EQ (v.minor, c.minor) << c.text;
        EXPECT_EQ (v.patch, c.patch) << c.text;
    }
}

TEST (VersionTest, OrdersByMajorMinorPatch)
{
    // c is 0.10.0 and sorts after b, 0.2.2, so fields are compared as numbers (10 > 2) and not as
    // text.
    const Version a ("0.2.1"), b ("0.2.2"), c ("0.10.0"), d ("1.4.0");

    EXPECT_TRUE (a < b);
    EXPECT_TRUE (b < c);
    EXPECT_TRUE (c < d);
    EXPECT_TRUE (c >= b);
    EXPECT_TRUE (b >= b);
    EXPECT_FALSE (a >= b);
    EXPECT_EQ (Version ("1.4"), d);
    EXPECT_NE (a, b);
}

TEST (VersionTest, TextAndVarRoundTrip)
{
    const Version v (1, 4, 0);
    EXPECT_EQ (v.toString(), "1.4.0");
    EXPECT_EQ (Version::fromVar (v.toVar()), v);
}
