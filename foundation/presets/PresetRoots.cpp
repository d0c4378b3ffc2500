/*
 * Resolves the user and factory preset roots. Test overrides held in one process-wide object under
 * a spin lock come first. Otherwise the factory root is the platform's install location when that
 * path is absolute, and both roots fall back to maker and product folders in the documents
 * folders.
 */
#include "PresetRoots.h"
#include "Info.h"
#include "../platform/Platform.h"

namespace Zel::Presets
{

namespace
{
    struct RootOverride
    {
        juce::SpinLock lock;
        juce::File user, factory;
    };

    RootOverride& getOverride()
    {
        // A function-local static, created on first use and shared by every thread.
        static RootOverride instance;
        return instance;
    }

    juce::File productFolderIn (const juce::File& base)
    {
        // Maker first, then product, so the result is base/maker/product.
        return getPresetChildFolder (base, { getPresetMakerName(), getPresetProductName() });
    }
}

juce::File getPresetChildFolder (const juce::File& root, const juce::StringArray& names)
{
    // An empty root stays empty: a missing documents folder never turns the names into a path from
    // the file-system root.
    if (root.getFullPathName().isEmpty())
        return {};

    auto result = root;

    for (auto& name : names)
        result = result.getChildFile (name);

    return result;
}

juce::File getUserPresetRoot()
{
    {
        auto& o = getOverride();
        const juce::SpinLock::ScopedLockType sl (o.lock);

        // The lock is held only while the override is read; the platform calls below run outside
        // it.
        if (o.user.getFullPathName().isNotEmpty())
            return o.user;
    }

    return productFolderIn (Platform::getUserDocumentsFolder());
}

juce::File getFactoryPresetRoot()
{
    {
        auto& o = getOverride();
        const juce::SpinLock::ScopedLockType sl (o.lock);

        if (o.factory.getFullPathName().isNotEmpty())
            return o.factory;
    }

    const auto installLocation = Platform::getInstallLocation().trim();

    // Only an absolute folder is usable; anything else would resolve against
    // the host's working directory.
    if (installLocation.isNotEmpty() && juce::File::isAbsolutePath (installLocation))
        return juce::File (installLocation);

    return productFolderIn (Platform::getPublicDocumentsFolder());
}

void setPresetRootsForTesting (const juce::File& userRoot, const juce::File& factoryRoot)
{
    auto& o = getOverride();
    const juce::SpinLock::ScopedLockType sl (o.lock);
    // Both roots are set under one lock. An empty File for a root makes its getter fall back to
    // the system's folder.
    o.user = userRoot;
    o.factory = factoryRoot;
}

} // namespace Zel::Presets
