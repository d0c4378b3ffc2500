#pragma once

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

/** What a child process does between fork and exec so that it takes nothing
    of its parent's along but what it is handed. Everything here is
    async-signal-safe: a child of a threaded process may call nothing else
    before exec.
*/
namespace Zel::Platform::ForkedChild
{
/** Closes every descriptor from first up: close_range where the kernel has
    it, else each one that /proc/self/fd lists, else every number below the
    descriptor limit.
*/
inline void closeFrom (int first) noexcept
{
#ifdef SYS_close_range
    if (syscall (SYS_close_range, (unsigned int) first, ~0U, 0) == 0)
        return;
#endif

    const auto listing = ::open ("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (listing >= 0)
    {
        // Closing while listing may skip entries: listed again until a pass closes nothing.
        for (bool closedAny = true; closedAny;)
        {
            closedAny = false;
            lseek (listing, 0, SEEK_SET);
            alignas (dirent64) char buffer[4096];
            ssize_t got;

            while ((got = getdents64 (listing, buffer, sizeof (buffer))) > 0)
            {
                for (ssize_t offset = 0; offset < got;)
                {
                    const auto* entry = reinterpret_cast<const dirent64*> (buffer + offset);
                    offset += entry->d_reclen;
                    int fd = 0;
                    const char* c = entry->d_name;

                    for (; *c >= '0' && *c <= '9'; ++c)
                        fd = fd * 10 + (*c - '0');

                    if (*c == 0 && c != entry->d_name && fd >= first && fd != listing)
                    {
                        ::close (fd);
                        closedAny = true;
                    }
                }
            }
        }

        ::close (listing);
        return;
    }

    rlimit limit {};
    const auto end = getrlimit (RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? (int) limit.rlim_cur : 65536;

    for (int fd = first; fd < end; ++fd)
        ::close (fd);
}

/** Puts the descriptors kept[0 .. count) at 3, 4, ... (in that order, close
    on exec) and closes every other descriptor from 3 up; kept then holds the
    new numbers. False when one could not be moved; kept still names open
    copies of the same descriptors then.
*/
inline bool keepOnly (int* kept, int count) noexcept
{
    int highest = 2 + count;

    for (int i = 0; i < count; ++i)
        highest = kept[i] > highest ? kept[i] : highest;

    // First above all of them, so that placing one never overwrites another
    // still needed; on failure, kept names open descriptors all the same.
    for (int i = 0; i < count; ++i)
    {
        const auto moved = fcntl (kept[i], F_DUPFD_CLOEXEC, highest + 1);

        if (moved < 0)
            return false;

        kept[i] = moved;
    }

    for (int i = 0; i < count; ++i)
    {
        if (dup3 (kept[i], 3 + i, O_CLOEXEC) < 0)
            return false;

        kept[i] = 3 + i;
    }

    closeFrom (3 + count);
    return true;
}

/** Every signal unblocked and at its default action: nothing of the
    parent's signal set-up reaches the program started next.
*/
inline void resetSignals() noexcept
{
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset (&byDefault.sa_mask);

    // SIGKILL, SIGSTOP and the C library's own signals refuse this, harmlessly.
    for (int s = 1; s < NSIG; ++s)
        sigaction (s, &byDefault, nullptr);

    sigset_t none;
    sigemptyset (&none);
    sigprocmask (SIG_SETMASK, &none, nullptr);
}
} // namespace Zel::Platform::ForkedChild
