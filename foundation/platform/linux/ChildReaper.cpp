#include "ChildReaper.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <set>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
    const auto self = juce::String (getpid());

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto pid = (pid_t) entry.getFile().getFileName().getIntValue();

        if (pid <= 0 || Started::get().contains (pid))
            continue;

        // The fields after the command name: state, then the parent's id.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", {});

        if (fields.size() > 1 && fields[1] == self)
        {
            ::kill (pid, SIGKILL);
            collect (pid);
        }
    }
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
