#pragma once

#include <juce_core/juce_core.h>

namespace Zel
{

/** The three-number version with which presets are stamped and tested.
    Ordered by major, then minor, then patch.
*/
struct Version
{
    Version() = default;
    Version (int majorNumber, int minorNumber, int patchNumber);

    /** Splits the text at "." and reads the first three pieces as decimal
        numbers; a missing or non-numeric piece counts as 0 ("1.4" is 1.4.0,
        "1.4.0.7" is 1.4.0, "abc" is 0.0.0).
    */
    explicit Version (const juce::String& text);

    static Version fromString (const juce::String& text) { return Version (text); }
    juce::String toString() const;

    juce::var toVar() const { return juce::var (toString()); }
    static Version fromVar (const juce::var& value) { return Version (value.toString()); }

    bool operator== (const Version& other) const;
    bool operator!= (const Version& other) const { return ! operator== (other); }
    bool operator<(const Version& other) const;
    bool operator>= (const Version& other) const { return ! operator<(other); }

    int major = 0;
    int minor = 0;
    int patch = 0;
};

} // namespace Zel
