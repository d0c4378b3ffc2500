/*
 * Parses, prints and orders three-part dotted version numbers, reading each dot-separated piece as
 * a leading decimal number clamped to the int range.
 */
#include "Version.h"

#include <cstdlib>
#include <limits>

namespace Zel
{

namespace
{
    // Like atoi, but a huge number in a file clamps instead of overflowing.
    int leadingNumber (const juce::String& token)
    {
        // strtol stops at the first non-digit, so "4beta" gives 4 and "beta" gives 0; the clamp
        // matters where long is wider than int.
        const auto value = std::strtol (token.toRawUTF8(), nullptr, 10);
        return (int) juce::jlimit<long> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
    }
}

Version::Version (int majorNumber, int minorNumber, int patchNumber)
    : major (majorNumber)
    , minor (minorNumber)
    , patch (patchNumber)
{
}

Version::Version (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, ".", "");

    auto numberAt = [&tokens] (int index) { return index < tokens.size() ? leadingNumber (tokens[index]) : 0; };

    major = numberAt (0);
    minor = numberAt (1);
    patch = numberAt (2);
}

juce::String Version::toString() const
{
    return juce::String (major) + "." + juce::String (minor) + "." + juce::String (patch);
}

bool Version::operator== (const Version& other) const
{
    return major == other.major && minor == other.minor && patch == other.patch;
}

// Parts compare as numbers, so 1.10.0 is newer than 1.9.5.
bool Version::operator<(const Version& other) const
{
    if (major != other.major)
        return major < other.major;

    if (minor != other.minor)
        return minor < other.minor;

    return patch < other.patch;
}

} // namespace Zel
