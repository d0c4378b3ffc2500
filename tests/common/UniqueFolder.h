#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

/** A new, empty folder in the temporary folder, made in one step (mkdtemp):
    test programs run side by side, and a name that is merely free when looked
    at may be taken, and later deleted, by another program. An empty File when
    none could be made.
*/
inline juce::File makeUniqueTemporaryFolder (const juce::String& prefix)
{
#if JUCE_WINDOWS
    // No mkdtemp there: a name with a random part that no other program picks.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile (prefix + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    return ! folder.exists() && folder.createDirectory() ? folder : juce::File();
#else
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (prefix + "-XXXXXX")
                       .getFullPathName()
                       .toStdString();

    if (mkdtemp (pattern.data()) == nullptr)
        return {};

    return juce::File (juce::String (pattern));
#endif
}
