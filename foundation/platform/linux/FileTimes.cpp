#include "../Platform.h"

#include <sys/stat.h>

namespace Zel::Platform
{

juce::int64 getFileModificationTimeMs (const juce::File& file)
{
    struct stat info;

    if (file.getFullPathName().isEmpty() || stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return 0;

    // JUCE reports whole seconds here; a rewrite within the same second must still count as a change.
    return (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) (info.st_mtim.tv_nsec / 1000000);
}

} // namespace Zel::Platform
