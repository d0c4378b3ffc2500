/*
 * Lists a folder recursively into a tree of TreeSource nodes, one per matching file and one per
 * sub-folder, scanning each sub-folder at once. Each node passes down the canonical paths of the
 * folders above it. A sub-folder that resolves to one of these paths is skipped, and nesting stops
 * at a fixed depth.
 */
#include "TreeSource.h"

#include <algorithm>
#include <filesystem>

namespace Zel::Presets
{

namespace
{
    constexpr size_t maxFolderDepth = 32;

    std::string realPathOf (const juce::File& folder)
    {
        std::error_code error;
        auto path = std::filesystem::canonical (std::filesystem::path (folder.getFullPathName().toStdString()), error);
        // When canonicalising fails, the written path is compared instead.
        return error ? folder.getFullPathName().toStdString() : path.string();
    }
}

TreeSource::TreeSource (const juce::File& folderToList, const juce::String& wildcardPattern)
    : folder (folderToList)
    , wildcard (wildcardPattern)
{
    scan();
}

void TreeSource::scan()
{
    children.clear();

    // A missing folder returns before completion runs and leaves no children.
    if (folder.getFullPathName().isEmpty() || ! folder.exists())
        return;

    if (folder.isDirectory())
    {
        auto above = enclosingFolders;
        above.push_back (realPathOf (folder));

        for (auto& file : folder.findChildFiles (juce::File::findFiles, false, wildcard))
        {
            TreeSource child;
            child.folder = file;
            child.wildcard = wildcard;
            child.scan();
            children.push_back (std::move (child));
        }

        // above already includes this folder, so at most 32 nested levels list their sub-folders;
        // below that, only files are listed.
        if (above.size() < maxFolderDepth)
        {
            for (auto& sub : folder.findChildFiles (juce::File::findDirectories, false, "*"))
            {
                if (std::find (above.begin(), above.end(), realPathOf (sub)) != above.end())
                    continue;

                TreeSource child;
                child.folder = sub;
                child.wildcard = wildcard;
                child.enclosingFolders = above;
                child.scan();
                children.push_back (std::move (child));
            }
        }

        // Files and folders are mixed in one order, by full path ignoring case.
        std::sort (children.begin(), children.end(), [] (const TreeSource& a, const TreeSource& b) {
            return a.folder.getFullPathName().compareIgnoreCase (b.folder.getFullPathName()) < 0;
        });
    }

    completion();
}

} // namespace Zel::Presets
