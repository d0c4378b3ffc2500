/*
 * Takes an exclusive advisory flock on a folder's descriptor, trying without blocking every 5 ms
 * until the timeout has passed. The lock lasts as long as the object, because closing the
 * descriptor releases it.
 */
#include "../FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Zel::Platform
{

struct FolderLock::Native
{
    int fd = -1;
    bool locked = false;
};

FolderLock::FolderLock (const juce::File& folder, int timeoutMs)
    : native (std::make_unique<Native>())
{
    native->fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (native->fd < 0)
        return;

    // Another writer holds it for a few milliseconds at most; looked at this often.
    constexpr int retryMs = 5;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    for (;;)
    {
        if (flock (native->fd, LOCK_EX | LOCK_NB) == 0)
        {
            native->locked = true;
            return;
        }

        // An error other than the lock being held or a signal ends the wait at once, as does the
        // deadline passing; locked then stays false.
        if ((errno != EWOULDBLOCK && errno != EINTR) || juce::Time::getMillisecondCounterHiRes() > deadline)
            return;

        juce::Thread::sleep (retryMs);
    }
}

FolderLock::~FolderLock()
{
    if (native->fd >= 0)
        ::close (native->fd); // releases the lock
}

bool FolderLock::isLocked() const noexcept
{
    return native->locked;
}

} // namespace Zel::Platform
