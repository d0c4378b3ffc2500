#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <vector>

namespace Zel::Presets
{

/** A listing of one folder: a child listing per matching file and per
    sub-folder, sorted by full path ignoring case. A sub-folder that leads back
    to a folder already being listed (a symbolic link loop) is left out.
*/
struct TreeSource
{
    TreeSource() = default;
    TreeSource (const juce::File& folderToList, const juce::String& wildcardPattern);

    /** Lists the folder again; runs completion when the folder exists. */
    void scan();

    std::function<void()> completion = [] {};
    juce::File folder;
    juce::String wildcard;
    std::vector<TreeSource> children;

    /** Real paths of the folders above this one, to stop link loops. */
    std::vector<std::string> enclosingFolders;
};

} // namespace Zel::Presets
