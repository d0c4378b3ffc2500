#pragma once

#include <juce_core/juce_core.h>

#include <linux/capability.h>
#include <sys/types.h>

/** ContainedProcess's child on Linux: the parent's set-up of a child's
    namespaces, and what the child runs between fork and exec, where only
    async-signal-safe calls are allowed (the parent has other threads).
*/
namespace Zel::Platform::ContainedChild
{
/** A fork in a raw form (clone with flags), for a child that may itself be a
    raw fork: nothing of the C library's fork bookkeeping runs, which must
    not run there.
*/
pid_t rawFork (unsigned long flags) noexcept;

/** This process's capabilities, to be handed on to a child that a new user
    namespace gave every one of them (over what that namespace owns): the
    examined code runs with exactly the rights of this process.
*/
struct Capabilities
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] {};
    juce::uint64 bounding = 0;
    bool known = false;

    static Capabilities ofThisProcess();

    /** In the child, before exec: the bounding set, then the sets, as they were. */
    bool restore() noexcept;
};

/** Maps the user and group ids of the child's new user namespace to
    themselves: every id where this process may (it holds CAP_SETUID and
    CAP_SETGID), else its own only, which any process may. Files then show
    their owners as they are (those of unmapped ids as "nobody"). The parent's
    side. 0 once mapped, else the error of the write that failed.
*/
int mapIdsToThemselves (pid_t pid);

/** What the child needs between fork and exec, made before the fork. */
struct Plan
{
    char* const* argv;
    Capabilities* capabilities;
    int nowhere;    ///< /dev/null
    int output;     ///< the write end of the output pipe
    int execReport; ///< the write end: errno of a failed exec; its negative when the namespace's set-up failed
    int status;     ///< the write end: the program's wait status (namespaces only)
    int goAhead;    ///< the read end: a byte once the namespace's ids are mapped (namespaces only)
};

/** The first process of a new user and PID namespace (made by rawFork with
    CLONE_NEWUSER | CLONE_NEWPID): once its ids are mapped, it starts the
    program and waits for it, then writes its status and ends. The program
    and whatever it starts live in the namespace, which the kernel ends as a
    whole when this process ends, is killed, or loses its parent; as its
    init, this process ignores every signal that comes from inside, so the
    program cannot end it, and no process outside the namespace has an id the
    program can address.
*/
[[noreturn]] void runNamespaceInit (const Plan& plan) noexcept;

/** The program itself, where there are no namespaces: in a session of its
    own, with a parent-death signal; parent is the id of the forking process.
*/
[[noreturn]] void runDirectChild (const Plan& plan, pid_t parent) noexcept;
} // namespace Zel::Platform::ContainedChild
