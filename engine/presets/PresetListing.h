#pragma once

#include "foundation/presets/Base.h"
#include "foundation/presets/Tree.h"

/** What the chord and sound preset lists share: reading a file's "Info",
    finding a key in their trees and loading a listed preset.
*/
namespace PresetListing
{

/** The "Info" of a file whose root is exactly "Tree"; null for anything else.
    A missing version counts as 0.0.0.
*/
std::unique_ptr<Zel::Presets::Description> readInfoOfTree (const juce::File& file,
                                                           std::unique_ptr<juce::XmlElement>* xmlOut = nullptr);

/** The description with that key in the trees and their sub-trees, or an empty one. */
Zel::Presets::Description findByKey (const std::vector<Zel::Presets::Tree>& trees, int key);

/** Reads the described file into the preset; on success the preset is clean
    and the file is current. A description without a file, a file that is gone
    or one that does not load changes nothing and gives false.
*/
bool loadInto (Zel::Presets::Base& preset, const Zel::Presets::Description& d);

} // namespace PresetListing
