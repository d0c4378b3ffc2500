// Feeds arbitrary bytes to the preset reader as a preset file: description,
// load into a preset, and a scan of the folder with its name repair.
#include "foundation/presets/Base.h"
#include "foundation/presets/Description.h"
#include "foundation/presets/PresetFiles.h"
#include "foundation/presets/PresetRoots.h"
#include "foundation/presets/Tree.h"

#include <cstdint>

namespace
{
struct FuzzPreset : public Zel::Presets::Base
{
    FuzzPreset() { state.setLocation (getFolders(), getFileExtension()); }

    juce::String getFileExtension() const override { return "VCCPreset"; }

    void reflectContent (Zel::Reflector& r, bool) override
    {
        if (auto child = r.getChild ("Count"))
            Zel::reflectValue (*child, count);
    }

    int count = 0;
};

juce::File getRoot()
{
    static const juce::File root = [] {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("veltro-preset-fuzz-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
        Zel::Presets::setPresetRootsForTesting (folder.getChildFile ("user"), folder.getChildFile ("factory"));
        return folder;
    }();

    return root;
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto root = getRoot();
    FuzzPreset preset;
    const auto userFolder = juce::File (preset.state.getFolder ("User"));
    userFolder.deleteRecursively();
    userFolder.createDirectory();

    const auto file = userFolder.getChildFile ("Fuzz.VCCPreset");
    file.replaceWithData (data, size);
    // A second copy, so that the name repair has a duplicate to resolve.
    file.copyFileTo (userFolder.getChildFile ("Copy.VCCPreset"));

    Zel::Presets::Description description (file);
    preset.loadFromFile (file.getFullPathName());
    preset.state.setCurrentFile (file.getFullPathName());

    int keyCounter = 0, selectedKey = -4;
    Zel::Presets::Menu parent;
    Zel::Presets::Tree tree (
        &preset.state, userFolder, &keyCounter, &selectedKey, &parent,
        [] (juce::File f) { return std::make_unique<Zel::Presets::Description> (f); },
        [] { return false; });

    // Whatever the contents, nothing may leave the user folder.
    for (auto& d : tree.getAllDescriptions())
        if (! d.file.isAChildOf (userFolder))
            __builtin_trap();

    for (auto& f : root.findChildFiles (juce::File::findFiles, true))
        if (! f.isAChildOf (userFolder))
            __builtin_trap();

    return 0;
}
