#include "ChildReaper.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace Zel::Platform::ChildReaper
{

namespace
{
    /** The children this process started and has not reaped yet (never
        destroyed: a reaping thread may outlive static destruction).
    */
    struct Started
    {
        std::mutex lock;
        std::set<pid_t> pids;

        static Started& get()
        {
            static auto* started = new Started();
            return *started;
        }

        void add (pid_t pid)
        {
            const std::lock_guard<std::mutex> l (lock);
            pids.insert (pid);
        }

        void remove (pid_t pid)
        {
            const std::lock_guard<std::mutex> l (lock);
            pids.erase (pid);
        }

        bool contains (pid_t pid)
        {
            const std::lock_guard<std::mutex> l (lock);
            return pids.count (pid) != 0;
        }
    };

    /** The parent's id from /proc/<pid>/stat, 0 when it cannot be read. */
    pid_t parentOf (int procFolder, pid_t pid)
    {
        char path[32];
        std::snprintf (path, sizeof (path), "%d/stat", (int) pid);
        const auto fd = openat (procFolder, path, O_RDONLY | O_CLOEXEC);

        if (fd < 0)
            return 0;

        char stat[1024];
        const auto got = ::read (fd, stat, sizeof (stat) - 1);
        ::close (fd);

        if (got <= 0)
            return 0;

        stat[got] = 0;
        // After the command name (which may hold anything, ")" too): the state, then the parent's id.
        const char* end = nullptr;

        for (const char* c = stat; *c != 0; ++c)
            if (*c == ')')
                end = c;

        char state = 0;
        int parent = 0;
        return end != nullptr && std::sscanf (end + 1, " %c %d", &state, &parent) == 2 ? (pid_t) parent : 0;
    }

    /** Every process below this one (its children, theirs, and so on) as /proc lists them now. */
    std::vector<pid_t> processesBelowThisOne()
    {
        std::unordered_map<pid_t, std::vector<pid_t>> childrenOf;
        const auto procFolder = ::open ("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (procFolder < 0)
            return {};

        if (auto* listing = fdopendir (::dup (procFolder)))
        {
            while (const auto* entry = readdir (listing))
            {
                const auto pid = (pid_t) std::atoi (entry->d_name);

                if (pid > 0)
                    if (const auto parent = parentOf (procFolder, pid); parent > 0)
                        childrenOf[parent].push_back (pid);
            }

            closedir (listing);
        }

        ::close (procFolder);

        std::vector<pid_t> below;
        std::vector<pid_t> toVisit { getpid() };

        while (! toVisit.empty())
        {
            const auto parent = toVisit.back();
            toVisit.pop_back();

            for (auto child : childrenOf[parent])
            {
                below.push_back (child);
                toVisit.push_back (child);
            }
        }

        return below;
    }
} // namespace

void started (pid_t pid)
{
    Started::get().add (pid);
}

void collect (pid_t pid)
{
    if (waitpid (pid, nullptr, WNOHANG) == pid)
    {
        Started::get().remove (pid);
        return;
    }

    try
    {
        std::thread ([pid] {
            while (waitpid (pid, nullptr, 0) < 0 && errno == EINTR)
            {
            }

            Started::get().remove (pid);
        }).detach();
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the zombie stays until this process ends.
    }
}

void endAdopted()
{
    // Not only the children: one whose parent is still alive is adopted only
    // once that parent has ended, so every process below this one is ended
    // (those this process started aside). Sweeps go on until one finds none
    // that was not ended already, so that one being born meanwhile is ended too.
    std::set<pid_t> ended;

    for (bool foundAny = true; foundAny;)
    {
        foundAny = false;

        for (auto pid : processesBelowThisOne())
        {
            if (Started::get().contains (pid) || ! ended.insert (pid).second)
                continue;

            ::kill (pid, SIGKILL);
            foundAny = true;
        }
    }

    // Those adopted by now are collected (reaped when they end); any adopted
    // later, by the next call.
    for (auto pid : ended)
        if (waitpid (pid, nullptr, WNOHANG) == 0)
            collect (pid);
}

void adoptWhatChildrenLeave()
{
    static std::once_flag once;

    std::call_once (once, [] {
        prctl (PR_SET_CHILD_SUBREAPER, 1);
        std::atexit (endAdopted);
    });
}

} // namespace Zel::Platform::ChildReaper
