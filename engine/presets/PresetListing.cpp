/*
 * Shared helpers for preset lists: readInfoOfTree reads only the "Info" of a preset file into a
 * description and can hand back the parsed XML, findByKey searches the trees a list built, and
 * loadInto reads a listed file into a preset and marks it current and clean.
 */
#include "engine/presets/PresetListing.h"
#include "foundation/presets/PresetFiles.h"

namespace PresetListing
{

std::unique_ptr<Zel::Presets::Description> readInfoOfTree (const juce::File& file, std::unique_ptr<juce::XmlElement>* xmlOut)
{
    auto xml = Zel::Presets::readPresetXml (file);

    // Any other root, or a file that does not parse, yields null.
    if (xml == nullptr || xml->getTagName() != "Tree")
        return nullptr;

    auto d = std::make_unique<Zel::Presets::Description>();
    d->file = file;
    // Set before reflecting, so a file without a version keeps this default.
    d->info.version = Zel::Version();

    if (auto* info = xml->getChildByName ("Info"))
    {
        Zel::Serializing::TreeLoader loader (juce::ValueTree::fromXml (*info));
        d->info.reflect (loader);
    }

    // The parsed XML goes to the caller when asked for; otherwise it is freed here.
    if (xmlOut != nullptr)
        *xmlOut = std::move (xml);

    return d;
}

namespace
{
    // Depth first: a tree's own descriptions come before its sub-trees, and the first match wins.
    const Zel::Presets::Description* findIn (const std::vector<Zel::Presets::Tree>& trees, int key)
    {
        for (auto& tree : trees)
        {
            for (auto& d : tree.descriptions)
                if (d.key == key)
                    return &d;

            if (auto* found = findIn (tree.children, key))
                return found;
        }

        return nullptr;
    }
}

Zel::Presets::Description findByKey (const std::vector<Zel::Presets::Tree>& trees, int key)
{
    if (auto* found = findIn (trees, key))
        return *found;

    // The empty description has no file, so loadInto rejects it.
    return {};
}

bool loadInto (Zel::Presets::Base& preset, const Zel::Presets::Description& d)
{
    // Checked in order: no file, invalid info, then a file no longer on disk.
    if (d.file == juce::File() || ! d.info.isValid() || ! d.file.existsAsFile())
        return false;

    if (! Zel::Presets::readFile (preset, d.file))
        return false;

    // Marked clean and current only after the read succeeded.
    preset.setDirty (false);
    preset.state.setCurrentFile (d.file.getFullPathName());
    return true;
}

} // namespace PresetListing
