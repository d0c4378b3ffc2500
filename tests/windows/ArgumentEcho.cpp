// Test helper started through Zel::Platform::startProgram.
//   windows_argument_echo <output file> <arguments...>
//       writes the arguments after the output file to it, UTF-8, each ended by a
//       null character, as CommandLineToArgvW splits them.
//   windows_argument_echo --window <ready file> <done file>
//       shows a window in front, writes the ready file, and keeps the window
//       until the done file exists (at most a minute), then deletes the ready file.
//   windows_argument_echo --handle <handle value> <file> [<output file>]
//       says whether the handle value, as the starting process had it, leads
//       to that file here ("inherited") or not ("not inherited"), into the
//       output file, or to the standard output when none is given.
//   windows_argument_echo --reach <process id | parent>
//       says on the standard output what it may do to that process (its own
//       parent's for "parent"), one line each: "end", "suspend", "write" (into
//       its memory or threads), "take handles" and "take job" (a job object
//       among its handles), each followed by "yes" or "no".
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

namespace
{
std::string toUtf8 (const wchar_t* text)
{
    const auto length = WideCharToMultiByte (CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result ((size_t) (length > 0 ? length - 1 : 0), '\0');

    if (length > 1)
        WideCharToMultiByte (CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);

    return result;
}

bool writeFile (const wchar_t* path, const std::string& content)
{
    // Written beside the target and renamed, so a reader never sees half of it.
    const std::wstring partial = std::wstring (path) + L".partial";
    const auto file = CreateFileW (partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);

    if (file == INVALID_HANDLE_VALUE)
        return false;

    DWORD written = 0;
    const auto ok = WriteFile (file, content.data(), (DWORD) content.size(), &written, nullptr) != 0;
    CloseHandle (file);

    return ok && MoveFileExW (partial.c_str(), path, MOVEFILE_REPLACE_EXISTING) != 0;
}

int showWindowUntil (const wchar_t* readyFile, const wchar_t* doneFile)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = L"VeltroForegroundHelper";
    RegisterClassW (&windowClass);

    const auto window = CreateWindowExW (WS_EX_TOPMOST, windowClass.lpszClassName, L"Foreground helper",
                                         WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                         nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr)
        return 3;

    ShowWindow (window, SW_SHOW);
    SetForegroundWindow (window);
    writeFile (readyFile, "ready");

    // Ten minutes, longer than any wait of the test on the other side: only
    // ever reached when that test is gone, so no helper outlives it for good.
    const auto giveUpAt = GetTickCount64() + 10 * 60 * 1000;

    while (GetTickCount64() < giveUpAt && GetFileAttributesW (doneFile) == INVALID_FILE_ATTRIBUTES)
    {
        MSG message;

        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }

        Sleep (100);
    }

    DestroyWindow (window);
    DeleteFileW (readyFile);
    return 0;
}

bool sameFile (HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION first {}, second {};
    return GetFileInformationByHandle (a, &first) && GetFileInformationByHandle (b, &second)
           && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh
           && first.nFileIndexLow == second.nFileIndexLow;
}

int probeHandle (const wchar_t* value, const wchar_t* path, const wchar_t* outputFile)
{
    const auto probed = reinterpret_cast<HANDLE> (static_cast<intptr_t> (_wtoi64 (value)));
    BY_HANDLE_FILE_INFORMATION unused {};
    // Looked at before anything is opened here, which could take the same value.
    const auto valid = GetFileInformationByHandle (probed, &unused) != 0;
    const auto own = CreateFileW (path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    const auto inherited = valid && own != INVALID_HANDLE_VALUE && sameFile (probed, own);
    const std::string answer = inherited ? "inherited" : "not inherited";

    if (outputFile != nullptr)
        return writeFile (outputFile, answer) ? 0 : 2;

    DWORD written = 0;
    return WriteFile (GetStdHandle (STD_OUTPUT_HANDLE), answer.data(), (DWORD) answer.size(), &written, nullptr) ? 0 : 2;
}

DWORD parentProcessId()
{
    DWORD parent = 0;
    const auto snapshot = CreateToolhelp32Snapshot (TH32CS_SNAPPROCESS, 0);

    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;

    PROCESSENTRY32W entry {};
    entry.dwSize = sizeof (entry);

    for (auto more = Process32FirstW (snapshot, &entry); more; more = Process32NextW (snapshot, &entry))
        if (entry.th32ProcessID == GetCurrentProcessId())
            parent = entry.th32ParentProcessID;

    CloseHandle (snapshot);
    return parent;
}

bool mayOpenProcess (DWORD pid, DWORD access)
{
    const auto process = OpenProcess (access, FALSE, pid);

    if (process == nullptr)
        return false;

    CloseHandle (process);
    return true;
}

/** True when any thread of the process opens with that access. */
bool mayOpenAThread (DWORD pid, DWORD access)
{
    bool may = false;
    const auto snapshot = CreateToolhelp32Snapshot (TH32CS_SNAPTHREAD, 0);

    if (snapshot == INVALID_HANDLE_VALUE)
        return false;

    THREADENTRY32 entry {};
    entry.dwSize = sizeof (entry);

    for (auto more = Thread32First (snapshot, &entry); more && ! may; more = Thread32Next (snapshot, &entry))
    {
        if (entry.th32OwnerProcessID != pid)
            continue;

        if (const auto thread = OpenThread (access, FALSE, entry.th32ThreadID))
        {
            may = true;
            CloseHandle (thread);
        }
    }

    CloseHandle (snapshot);
    return may;
}

/** True when a copy of one of the process's handles is a job object. */
bool takesAJob (DWORD pid)
{
    const auto process = OpenProcess (PROCESS_DUP_HANDLE, FALSE, pid);

    if (process == nullptr)
        return false;

    bool taken = false;

    // Handle values are multiples of 4; a program's few lie far below this.
    for (uintptr_t value = 4; value < 0x10000 && ! taken; value += 4)
    {
        HANDLE copy = nullptr;

        if (! DuplicateHandle (process, reinterpret_cast<HANDLE> (value), GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
            continue;

        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting {};
        taken = QueryInformationJobObject (copy, JobObjectBasicAccountingInformation, &accounting, sizeof (accounting), nullptr) != 0;
        CloseHandle (copy);
    }

    CloseHandle (process);
    return taken;
}

int reach (const wchar_t* target)
{
    const auto pid = std::wstring (target) == L"parent" ? parentProcessId() : (DWORD) _wtoi (target);

    if (pid == 0)
        return 1;

    const auto answer = [] (const char* what, bool may) { return std::string (what) + (may ? " yes\n" : " no\n"); };
    const auto lines = answer ("end", mayOpenProcess (pid, PROCESS_TERMINATE) || mayOpenAThread (pid, THREAD_TERMINATE))
                       + answer ("suspend", mayOpenProcess (pid, PROCESS_SUSPEND_RESUME) || mayOpenAThread (pid, THREAD_SUSPEND_RESUME))
                       + answer ("write", mayOpenProcess (pid, PROCESS_VM_WRITE | PROCESS_VM_OPERATION)
                                              || mayOpenProcess (pid, PROCESS_CREATE_THREAD) || mayOpenAThread (pid, THREAD_SET_CONTEXT))
                       + answer ("take handles", mayOpenProcess (pid, PROCESS_DUP_HANDLE))
                       + answer ("take job", takesAJob (pid));

    DWORD written = 0;
    return WriteFile (GetStdHandle (STD_OUTPUT_HANDLE), lines.data(), (DWORD) lines.size(), &written, nullptr) ? 0 : 2;
}
}

int WINAPI WinMain (HINSTANCE, HINSTANCE, LPSTR, int)
{
    int count = 0;
    const auto args = CommandLineToArgvW (GetCommandLineW(), &count);

    if (args == nullptr || count < 2)
        return 1;

    if (std::wstring (args[1]) == L"--window")
        return count < 4 ? 1 : showWindowUntil (args[2], args[3]);

    if (std::wstring (args[1]) == L"--reach")
        return count < 3 ? 1 : reach (args[2]);

    if (std::wstring (args[1]) == L"--handle")
        return count < 4 ? 1 : probeHandle (args[2], args[3], count > 4 ? args[4] : nullptr);

    std::string content;

    for (int i = 2; i < count; ++i)
        content += toUtf8 (args[i]) + '\0';

    return writeFile (args[1], content) ? 0 : 2;
}
