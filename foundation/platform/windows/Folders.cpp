#include "../Platform.h"
#include "WindowsHeaders.h"

#include <shlobj.h>

namespace Zel::Platform
{

namespace
{
    /** A shell folder by its CSIDL; an empty File when the shell cannot tell. */
    juce::File getShellFolder (int csidl)
    {
        WCHAR path[MAX_PATH + 1] = {};

        if (! SHGetSpecialFolderPathW (nullptr, path, csidl, FALSE) || path[0] == 0)
            return {};

        return juce::File (juce::String (path));
    }

    /** Reads one value of a key under HKEY_LOCAL_MACHINE: a text value as it
        stands, a DWORD as its unsigned decimal text, anything else as empty.
    */
    juce::String readMachineValue (const wchar_t* keyPath, const wchar_t* valueName)
    {
        HKEY key = nullptr;

        if (RegOpenKeyExW (HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return {};

        juce::String result;
        DWORD type = 0, size = 0;

        if (RegQueryValueExW (key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS)
        {
            if (type == REG_SZ)
            {
                // The stored text need not end in a null character: leave room for one.
                juce::HeapBlock<WCHAR> text ((size / sizeof (WCHAR)) + 1, true);
                DWORD got = size;

                if (RegQueryValueExW (key, valueName, nullptr, &type, reinterpret_cast<BYTE*> (text.get()), &got) == ERROR_SUCCESS && type == REG_SZ)
                    result = juce::String (text.get(), (size_t) (got / sizeof (WCHAR)));
            }
            else if (type == REG_DWORD && size == sizeof (DWORD))
            {
                DWORD number = 0;
                DWORD got = sizeof (number);

                if (RegQueryValueExW (key, valueName, nullptr, &type, reinterpret_cast<BYTE*> (&number), &got) == ERROR_SUCCESS && type == REG_DWORD)
                    result = juce::String ((juce::uint64) number);
            }
        }

        RegCloseKey (key);
        return result;
    }
}

juce::String getInstallLocation()
{
    return readMachineValue (L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Veltro Chords_is1",
                             L"InstallLocation");
}

juce::File getDefaultInstallFolder()
{
    return juce::File ("C:\\Program Files\\Tessaro\\Veltro Chords");
}

juce::String getScannerProgramFileName()
{
    return "Veltro Chords - Plugin Scanner.exe";
}

juce::File getUserDocumentsFolder()
{
    return getShellFolder (CSIDL_PERSONAL);
}

juce::File getPublicDocumentsFolder()
{
    return getShellFolder (CSIDL_COMMON_DOCUMENTS);
}

juce::File getApplicationDataFolder()
{
    return getShellFolder (CSIDL_APPDATA);
}

} // namespace Zel::Platform
