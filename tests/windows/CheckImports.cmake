# Fails when a file imports a DLL that is not part of Windows itself (a MinGW
# runtime, zlib, libpng...): the plug-in files must run on a bare system.
#   cmake -DOBJDUMP=<objdump> -DFILES=<file;file> -P CheckImports.cmake

cmake_minimum_required (VERSION 3.22)

set (system_dlls
    advapi32 comctl32 comdlg32 crypt32 dwmapi gdi32 imm32 kernel32 msvcrt ole32 oleaut32
    opengl32 rpcrt4 setupapi shell32 shlwapi user32 uuid uxtheme version winhttp wininet
    winmm ws2_32 wsock32 iphlpapi dxgi d2d1 dwrite d3d11 dsound bcrypt ntdll)

set (failed FALSE)

foreach (file IN LISTS FILES)
    if (NOT EXISTS "${file}")
        message (SEND_ERROR "Missing: ${file}")
        set (failed TRUE)
        continue()
    endif()

    execute_process (COMMAND "${OBJDUMP}" -p "${file}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
    if (NOT rc EQUAL 0)
        message (SEND_ERROR "${OBJDUMP} failed on ${file}")
        set (failed TRUE)
        continue()
    endif()

    string (REGEX MATCHALL "DLL Name: [^\n]+" names "${dump}")
    if (NOT names)
        message (SEND_ERROR "No imports found in ${file}")
        set (failed TRUE)
    endif()

    foreach (entry IN LISTS names)
        string (REGEX REPLACE "DLL Name: ([^\n]+)" "\\1" dll "${entry}")
        string (STRIP "${dll}" dll)
        string (TOLOWER "${dll}" lower)
        string (REGEX REPLACE "\\.dll$" "" base "${lower}")

        if (base IN_LIST system_dlls OR base MATCHES "^api-ms-win-")
            message (STATUS "${file}: ${dll}")
        else()
            message (SEND_ERROR "${file} imports ${dll}, which is not a Windows system DLL")
            set (failed TRUE)
        endif()
    endforeach()
endforeach()

if (failed)
    message (FATAL_ERROR "Import check failed")
endif()
