#pragma once

#include <cstdint>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

/** While it lives, the calling thread obeys file permissions even when the
    tests run as root (as CI does): the capabilities that override them leave
    the thread's effective set, and come back at the end. For any other user
    it changes nothing, since permissions hold for them anyway. Capabilities
    belong to each thread, so other threads keep theirs.
*/
class ScopedPermissionsObeyed
{
public:
    ScopedPermissionsObeyed()
    {
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;

        if (syscall (SYS_capget, &header, saved) != 0)
            return;

        __user_cap_data_struct reduced[2] = { saved[0], saved[1] };
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        changed = syscall (SYS_capset, &header, reduced) == 0;
    }

    ~ScopedPermissionsObeyed()
    {
        if (changed)
            syscall (SYS_capset, &header, saved);
    }

    ScopedPermissionsObeyed (const ScopedPermissionsObeyed&) = delete;
    ScopedPermissionsObeyed& operator= (const ScopedPermissionsObeyed&) = delete;

private:
    __user_cap_header_struct header {};
    __user_cap_data_struct saved[2] {};
    bool changed = false;
};
