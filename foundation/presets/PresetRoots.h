#pragma once

#include <juce_core/juce_core.h>

namespace Zel::Presets
{

/** The maker's and product's folder in the user's documents folder
    (".../Tessaro/Veltro Chords"); an empty File when the system has no
    documents folder.
*/
juce::File getUserPresetRoot();

/** The installer's install location when it names an absolute folder, else
    the maker's and product's folder in the public documents folder.
*/
juce::File getFactoryPresetRoot();

/** A child folder of a root; an empty root stays empty instead of turning
    into a path at the file-system root.
*/
juce::File getPresetChildFolder (const juce::File& root, const juce::StringArray& names);

/** Points both roots at the given folders for the rest of the process, or
    restores the system's roots when both are empty. For tests only.
*/
void setPresetRootsForTesting (const juce::File& userRoot, const juce::File& factoryRoot);

} // namespace Zel::Presets
