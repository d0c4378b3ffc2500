/*
 * Locks a folder across processes through a JUCE named lock. Its name comes from a 64-bit hash of
 * the folder's lowercased full path, and the lock is held from construction to destruction when
 * entering it succeeded.
 */
#include "../FolderLock.h"

namespace Zel::Platform
{

// JUCE's Windows lock is a named mutex: no file is made.
struct FolderLock::Native
{
    explicit Native (const juce::File& folder)
        : lock ("Veltro folder " + juce::String::toHexString (folder.getFullPathName().toLowerCase().hashCode64()))
    {
    }

    juce::InterProcessLock lock;
    bool locked = false;
};

FolderLock::FolderLock (const juce::File& folder, int timeoutMs)
    : native (std::make_unique<Native> (folder))
{
    // A folder that does not exist is never locked; otherwise enter waits up to timeoutMs.
    native->locked = folder.isDirectory() && native->lock.enter (timeoutMs);
}

FolderLock::~FolderLock()
{
    if (native->locked)
        native->lock.exit();
}

bool FolderLock::isLocked() const noexcept
{
    return native->locked;
}

} // namespace Zel::Platform
