#pragma once

#include <sys/types.h>

/** Collects the children that ContainedProcess starts, never waiting for one,
    and, where they run without namespaces, ends what they leave behind. Any thread.
*/
namespace Zel::Platform::ChildReaper
{
/** Notes a child this process started itself, so that it is never taken for one left behind. */
void started (pid_t pid);

/** Reaps a killed child now if it has ended, else on a thread of its own as
    soon as it ends: a child stuck in the kernel (a hung mount) holds neither
    the caller nor any limit of its, and stays a zombie no longer than it must.
*/
void collect (pid_t pid);

/** Makes this process the parent of whatever its children leave behind (a
    child subreaper), and ends that at exit too. Once is enough.
*/
void adoptWhatChildrenLeave();

/** Ends every process below this one (children, theirs, and so on) that it
    did not start itself, and collects those it has adopted: all of them were
    left behind by its children, since the programs that use this start
    children no other way.
*/
void endAdopted();
} // namespace Zel::Platform::ChildReaper
