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
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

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
}

int WINAPI WinMain (HINSTANCE, HINSTANCE, LPSTR, int)
{
    int count = 0;
    const auto args = CommandLineToArgvW (GetCommandLineW(), &count);

    if (args == nullptr || count < 2)
        return 1;

    if (std::wstring (args[1]) == L"--window")
        return count < 4 ? 1 : showWindowUntil (args[2], args[3]);

    if (std::wstring (args[1]) == L"--handle")
        return count < 4 ? 1 : probeHandle (args[2], args[3], count > 4 ? args[4] : nullptr);

    std::string content;

    for (int i = 2; i < count; ++i)
        content += toUtf8 (args[i]) + '\0';

    return writeFile (args[1], content) ? 0 : 2;
}
