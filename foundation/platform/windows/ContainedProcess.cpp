#include "../ContainedProcess.h"
#include "QuoteArgument.h"
#include "WindowsHeaders.h"

#include <aclapi.h>
#include <tlhelp32.h>

#include <fcntl.h>
#include <io.h>
#include <cstdio>
#include <vector>

namespace Zel::Platform
{

namespace
{
    void closeIfOpen (HANDLE& h)
    {
        if (h != nullptr && h != INVALID_HANDLE_VALUE)
            CloseHandle (h);

        h = nullptr;
    }

    juce::String lastErrorText()
    {
        return "Windows error " + juce::String ((int) GetLastError());
    }

    /** A process attribute list naming the only handles a child inherits. */
    class InheritedHandles
    {
    public:
        /** handles: distinct inheritable handles; they must outlive this object. */
        InheritedHandles (HANDLE* handles, size_t count)
        {
            SIZE_T size = 0;
            InitializeProcThreadAttributeList (nullptr, 1, 0, &size);
            storage.resize (size);
            auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST> (storage.data());

            if (size == 0 || ! InitializeProcThreadAttributeList (list, 1, 0, &size))
                return;

            attributes = list;
            valid = UpdateProcThreadAttribute (list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles, count * sizeof (HANDLE),
                                               nullptr, nullptr)
                    != 0;
        }

        ~InheritedHandles()
        {
            if (attributes != nullptr)
                DeleteProcThreadAttributeList (attributes);
        }

        /** Null when the list could not be made. */
        LPPROC_THREAD_ATTRIBUTE_LIST get() const noexcept { return valid ? attributes : nullptr; }

    private:
        std::vector<char> storage;
        LPPROC_THREAD_ATTRIBUTE_LIST attributes = nullptr;
        bool valid = false;

        JUCE_DECLARE_NON_COPYABLE (InheritedHandles)
    };

    /** An access list for this process's own process and thread objects: its
        user (whom every child runs as) may only wait for them and ask what
        they are, the system keeps every right, and being their owner gives
        no more (an "OWNER RIGHTS" entry takes the place of the owner's
        implied right to change the list). Empty when it could not be made.
    */
    class NarrowAccessList
    {
    public:
        NarrowAccessList (DWORD userRights, DWORD systemRights)
        {
            HANDLE token = nullptr;

            if (! OpenProcessToken (GetCurrentProcess(), TOKEN_QUERY, &token))
                return;

            DWORD size = 0;
            GetTokenInformation (token, TokenUser, nullptr, 0, &size);
            std::vector<char> userInfo (size);
            const auto gotUser = size > 0 && GetTokenInformation (token, TokenUser, userInfo.data(), size, &size);
            CloseHandle (token);

            SID_IDENTIFIER_AUTHORITY creatorAuthority = SECURITY_CREATOR_SID_AUTHORITY;
            SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;

            if (! gotUser || ! AllocateAndInitializeSid (&creatorAuthority, 1, SECURITY_CREATOR_OWNER_RIGHTS_RID, 0, 0, 0, 0, 0, 0, 0, &ownerRights)
                || ! AllocateAndInitializeSid (&ntAuthority, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system))
                return;

            const auto user = reinterpret_cast<TOKEN_USER*> (userInfo.data())->User.Sid;
            const PSID sids[] = { ownerRights, user, system };
            DWORD listSize = sizeof (ACL);

            for (auto sid : sids)
                listSize += sizeof (ACCESS_ALLOWED_ACE) - sizeof (DWORD) + GetLengthSid (sid);

            storage.resize (listSize);
            auto* list = reinterpret_cast<ACL*> (storage.data());

            valid = InitializeAcl (list, listSize, ACL_REVISION) && AddAccessAllowedAce (list, ACL_REVISION, READ_CONTROL, ownerRights)
                    && AddAccessAllowedAce (list, ACL_REVISION, userRights, user)
                    && AddAccessAllowedAce (list, ACL_REVISION, systemRights, system);
        }

        ~NarrowAccessList()
        {
            if (ownerRights != nullptr)
                FreeSid (ownerRights);

            if (system != nullptr)
                FreeSid (system);
        }

        /** Puts the list on the object (a process or thread handle that may change it). */
        bool applyTo (HANDLE object) const
        {
            return valid
                   && SetSecurityInfo (object, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                       nullptr, nullptr, reinterpret_cast<ACL*> (const_cast<char*> (storage.data())), nullptr)
                          == ERROR_SUCCESS;
        }

    private:
        std::vector<char> storage;
        PSID ownerRights = nullptr;
        PSID system = nullptr;
        bool valid = false;

        JUCE_DECLARE_NON_COPYABLE (NarrowAccessList)
    };

    /** Leaves this process and its threads out of its children's reach: a
        child runs as the same user, and would otherwise be free to end or
        suspend this process, write into it, or take its handles (the job
        that holds the child, above all, which would then outlive this
        process). Threads started since the last call are covered by the next;
        one narrowed before keeps its list (not even this process may change
        it again, but for the thread that runs this).
    */
    void keepChildrenOut()
    {
        // Asking stays open (code here may look at its own threads by id, as GoogleTest does).
        static const NarrowAccessList forProcess (SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_QUERY_LIMITED_INFORMATION,
                                                  PROCESS_ALL_ACCESS);
        static const NarrowAccessList forThreads (SYNCHRONIZE | THREAD_QUERY_INFORMATION | THREAD_QUERY_LIMITED_INFORMATION,
                                                  THREAD_ALL_ACCESS);

        forProcess.applyTo (GetCurrentProcess());
        forThreads.applyTo (GetCurrentThread());

        const auto snapshot = CreateToolhelp32Snapshot (TH32CS_SNAPTHREAD, 0);

        if (snapshot == INVALID_HANDLE_VALUE)
            return;

        THREADENTRY32 entry {};
        entry.dwSize = sizeof (entry);

        for (auto more = Thread32First (snapshot, &entry); more; more = Thread32Next (snapshot, &entry))
        {
            if (entry.th32OwnerProcessID != GetCurrentProcessId() || entry.th32ThreadID == GetCurrentThreadId())
                continue;

            // Refused for a thread narrowed before: it is out of reach already.
            if (const auto thread = OpenThread (WRITE_DAC, FALSE, entry.th32ThreadID))
            {
                forThreads.applyTo (thread);
                CloseHandle (thread);
            }
        }

        CloseHandle (snapshot);
    }

    /** Writes to a pipe handle that this stream owns. */
    class HandleOutputStream : public juce::OutputStream
    {
    public:
        explicit HandleOutputStream (HANDLE h)
            : handle (h)
        {
        }

        ~HandleOutputStream() override { closeIfOpen (handle); }

        void flush() override { FlushFileBuffers (handle); }
        juce::int64 getPosition() override { return position; }
        bool setPosition (juce::int64) override { return false; }

        bool write (const void* data, size_t size) override
        {
            auto* bytes = static_cast<const char*> (data);

            while (size > 0)
            {
                DWORD written = 0;
                const auto chunk = (DWORD) juce::jmin (size, (size_t) 1 << 20);

                if (! WriteFile (handle, bytes, chunk, &written, nullptr) || written == 0)
                    return false;

                bytes += written;
                size -= written;
                position += written;
            }

            return true;
        }

    private:
        HANDLE handle;
        juce::int64 position = 0;
    };
} // namespace

struct ContainedProcess::Native
{
    HANDLE process = nullptr;
    HANDLE job = nullptr;
    HANDLE outputPipe = nullptr;
    DWORD pid = 0;
};

ContainedProcess::ContainedProcess()
    : native (std::make_unique<Native>())
{
}

ContainedProcess::~ContainedProcess()
{
    kill();
}

int ContainedProcess::getProcessId() const noexcept
{
    return (int) native->pid;
}

bool ContainedProcess::start (const juce::StringArray& arguments)
{
    jassert (native->process == nullptr);
    startError = {};

    if (arguments.isEmpty() || ! juce::File::isAbsolutePath (arguments[0]))
    {
        startError = "No program to start.";
        return false;
    }

    juce::StringArray quoted;

    for (auto& a : arguments)
        quoted.add (quoteArgument (a));

    auto commandLine = quoted.joinIntoString (" ");

    SECURITY_ATTRIBUTES inheritable {};
    inheritable.nLength = sizeof (inheritable);
    inheritable.bInheritHandle = TRUE;

    HANDLE readEnd = nullptr, writeEnd = nullptr, nowhere = nullptr, job = nullptr;

    const auto fail = [&] (const juce::String& why) {
        closeIfOpen (readEnd);
        closeIfOpen (writeEnd);
        closeIfOpen (nowhere);
        closeIfOpen (job);
        startError = why;
        return false;
    };

    if (! CreatePipe (&readEnd, &writeEnd, &inheritable, 0) || ! SetHandleInformation (readEnd, HANDLE_FLAG_INHERIT, 0))
        return fail ("No pipe for a child process: " + lastErrorText());

    nowhere = CreateFileW (L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                           OPEN_EXISTING, 0, nullptr);

    if (nowhere == INVALID_HANDLE_VALUE)
        return fail ("No NUL device for a child process: " + lastErrorText());

    keepChildrenOut();

    // The child and whatever it starts end with the job: when it is ended,
    // and when its last handle closes, as it does when this process dies.
    job = CreateJobObjectW (nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;

    if (job == nullptr || ! SetInformationJobObject (job, JobObjectExtendedLimitInformation, &limits, sizeof (limits)))
        return fail ("No job object for a child process: " + lastErrorText());

    // The child inherits its standard streams' handles and nothing else of
    // this process, whatever other handles here are inheritable.
    HANDLE inherited[] = { writeEnd, nowhere };
    InheritedHandles onlyThese (inherited, 2);

    if (onlyThese.get() == nullptr)
        return fail ("No handle list for a child process: " + lastErrorText());

    STARTUPINFOEXW startup {};
    startup.StartupInfo.cb = sizeof (startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nowhere;
    startup.StartupInfo.hStdOutput = writeEnd;
    startup.StartupInfo.hStdError = nowhere;
    startup.lpAttributeList = onlyThese.get();

    PROCESS_INFORMATION info {};

    // Suspended until it is in the job, so that nothing it starts escapes.
    if (! CreateProcessW (nullptr, const_cast<wchar_t*> (commandLine.toWideCharPointer()), nullptr, nullptr, TRUE,
                          CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP | EXTENDED_STARTUPINFO_PRESENT,
                          nullptr, nullptr, &startup.StartupInfo, &info))
        return fail ("\"" + arguments[0] + "\" could not be started: " + lastErrorText());

    // A system without nested jobs refuses this when the scanner itself runs in
    // a job: the child then runs uncontained, still ended by kill().
    if (! AssignProcessToJobObject (job, info.hProcess))
        closeIfOpen (job);

    ResumeThread (info.hThread);
    CloseHandle (info.hThread);
    closeIfOpen (writeEnd);
    closeIfOpen (nowhere);

    native->process = info.hProcess;
    native->pid = info.dwProcessId;
    native->job = job;
    native->outputPipe = readEnd;
    exit = {};
    return true;
}

void ContainedProcess::readAvailableOutput()
{
    char buffer[16384];

    while (native->outputPipe != nullptr)
    {
        DWORD available = 0;

        if (! PeekNamedPipe (native->outputPipe, nullptr, 0, nullptr, &available, nullptr))
        {
            closeIfOpen (native->outputPipe); // every writer has closed it
            return;
        }

        if (available == 0)
            return;

        DWORD got = 0;

        if (! ReadFile (native->outputPipe, buffer, (DWORD) juce::jmin ((DWORD) sizeof (buffer), available), &got, nullptr))
        {
            closeIfOpen (native->outputPipe);
            return;
        }

        append (buffer, got);
    }
}

bool ContainedProcess::waitForEnd (int timeoutMs)
{
    if (native->process == nullptr)
        return exit.ended;

    // The pipe is looked at again at least this often while the child runs.
    constexpr int outputPollMs = 10;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    for (;;)
    {
        // Read first: a child blocked on a full pipe would never end.
        readAvailableOutput();

        if (WaitForSingleObject (native->process, 0) == WAIT_OBJECT_0)
        {
            readAvailableOutput();
            kill();
            return true;
        }

        const auto remaining = deadline - juce::Time::getMillisecondCounterHiRes();

        if (remaining <= 0)
            return false;

        WaitForSingleObject (native->process, (DWORD) juce::jmin (remaining, (double) outputPollMs) + 1);
    }
}

void ContainedProcess::kill()
{
    if (native->process == nullptr)
        return;

    // A child that had ended keeps its exit code.
    DWORD code = 0;
    const auto hadEnded = WaitForSingleObject (native->process, 0) == WAIT_OBJECT_0
                          && GetExitCodeProcess (native->process, &code) != 0;
    exit = { true, hadEnded, hadEnded ? (int) code : -1 };

    // What it started ends with the job. Not waited for: a process held up in
    // the kernel ends when it can, and the system keeps nothing of it once
    // its handles are closed.
    if (native->job != nullptr)
        TerminateJobObject (native->job, 1);

    TerminateProcess (native->process, 1);

    closeIfOpen (native->process);
    closeIfOpen (native->job);
    closeIfOpen (native->outputPipe);
    native->pid = 0;
}

std::unique_ptr<juce::OutputStream> takeStandardOutputForReports()
{
    const auto standardOutput = GetStdHandle (STD_OUTPUT_HANDLE);

    if (standardOutput == nullptr || standardOutput == INVALID_HANDLE_VALUE)
        return nullptr;

    HANDLE channel = nullptr;

    if (! DuplicateHandle (GetCurrentProcess(), standardOutput, GetCurrentProcess(), &channel, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return nullptr;

    // Whatever the loaded code prints goes nowhere, not into the report: the
    // system's standard handle and the C runtime's stdout both.
    const auto nowhere = CreateFileW (L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);

    if (nowhere == INVALID_HANDLE_VALUE)
    {
        CloseHandle (channel);
        return nullptr;
    }

    SetStdHandle (STD_OUTPUT_HANDLE, nowhere);
    fflush (stdout);

    if (freopen ("NUL", "w", stdout) == nullptr)
    {
        const auto fd = _open ("NUL", _O_WRONLY);

        if (fd >= 0)
        {
            _dup2 (fd, 1);
            _close (fd);
        }
    }

    // The C runtime closed the original handle with its stdout.
    return std::make_unique<HandleOutputStream> (channel);
}

} // namespace Zel::Platform
