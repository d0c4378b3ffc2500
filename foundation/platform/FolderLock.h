#pragma once

#include <juce_core/juce_core.h>

namespace Zel::Platform
{

/** An exclusive lock between processes on one folder, held while the object
    lives, for writers that tidy up files of that folder which another writer
    may be using. It makes no file: Linux locks the folder itself (flock);
    Windows takes a named mutex named after the folder's path.
*/
class FolderLock
{
public:
    /** Waits up to timeoutMs for the lock. */
    FolderLock (const juce::File& folder, int timeoutMs);
    ~FolderLock();

    /** False when the lock could not be had in time (or the folder is missing). */
    bool isLocked() const noexcept;

private:
    struct Native;
    std::unique_ptr<Native> native;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderLock)
};

} // namespace Zel::Platform
