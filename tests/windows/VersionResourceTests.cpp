// The version resource of the built plug-in files, read as Explorer's
// properties page reads it.
#include <juce_core/juce_core.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

namespace
{
// Filled by readVersionInfo: found turns true only when the fixed binary block was read, and a
// name appears in strings only when its text entry was found, so an absent entry compares as an
// empty string in the checks below.
struct VersionInfo
{
    bool found = false;
    DWORD fileVersionMS = 0, fileVersionLS = 0, productVersionMS = 0, productVersionLS = 0;
    juce::StringPairArray strings;
};

VersionInfo readVersionInfo (const juce::File& file)
{
    VersionInfo info;
    const auto path = file.getFullPathName();
    DWORD ignored = 0;
    // A size of 0 means the file has no version resource or could not be read; info is returned
    // with found still false, which the test's ASSERT on found then reports.
    const auto size = GetFileVersionInfoSizeW (path.toWideCharPointer(), &ignored);

    if (size == 0)
        return info;

    // Sized to the first call's answer and zero-filled; the pointers VerQueryValueW returns point
    // into this block, so they are read before it is freed.
    juce::HeapBlock<char> data (size, true);

    if (! GetFileVersionInfoW (path.toWideCharPointer(), 0, size, data.get()))
        return info;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;

    // "\\" asks for the root VS_FIXEDFILEINFO; each MS field holds two 16-bit parts, the first in
    // its high word.
    if (VerQueryValueW (data.get(), L"\\", reinterpret_cast<void**> (&fixed), &length) && fixed != nullptr)
    {
        info.found = true;
        info.fileVersionMS = fixed->dwFileVersionMS;
        info.fileVersionLS = fixed->dwFileVersionLS;
        info.productVersionMS = fixed->dwProductVersionMS;
        info.productVersionLS = fixed->dwProductVersionLS;
    }

    // Only these five names are looked up, all under the one string table 040904B0; strings stored
    // under any other table are not read.
    for (auto* name : { "CompanyName", "FileVersion", "ProductName", "ProductVersion", "OriginalFilename" })
    {
        const auto query = juce::String ("\\StringFileInfo\\040904B0\\") + name;
        wchar_t* value = nullptr;

        if (VerQueryValueW (data.get(), query.toWideCharPointer(), reinterpret_cast<void**> (&value), &length) && value != nullptr)
            info.strings.set (name, juce::String (value));
    }

    return info;
}
}

struct BuiltFile
{
    const char* label;
    const char* path;
    const char* productName;
};

void PrintTo (const BuiltFile& file, std::ostream* os)
{
    *os << file.label;
}

class PluginVersionResource : public ::testing::TestWithParam<BuiltFile>
{
};

TEST_P (PluginVersionResource, CarriesTheProductVersion)
{
    const juce::File file (GetParam().path);
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();

    const auto info = readVersionInfo (file);
    ASSERT_TRUE (info.found);

    // 1.4.0 as the four binary fields 1.4.0.0.
    EXPECT_EQ (info.fileVersionMS, (DWORD) MAKELONG (4, 1));
    // The LS fields hold the third and fourth parts, 0 and 0 for 1.4.0.
    EXPECT_EQ (info.fileVersionLS, (DWORD) 0);
    EXPECT_EQ (info.productVersionMS, (DWORD) MAKELONG (4, 1));
    EXPECT_EQ (info.productVersionLS, (DWORD) 0);

    EXPECT_EQ (info.strings["FileVersion"], "1.4.0");
    EXPECT_EQ (info.strings["ProductVersion"], "1.4.0");
    EXPECT_EQ (info.strings["ProductName"], GetParam().productName);
    EXPECT_EQ (info.strings["CompanyName"], "Tessaro");
    // OriginalFilename must equal the file's name as it lies on disk.
    EXPECT_EQ (info.strings["OriginalFilename"], file.getFileName());
}

// The name generator uses each label, so the cases run as
// Files/PluginVersionResource.CarriesTheProductVersion/VST2, /VST3 and /MFX; the three
// VELTRO_*_FILE macros must be defined when this file compiles.
INSTANTIATE_TEST_SUITE_P (Files, PluginVersionResource,
                          ::testing::Values (BuiltFile { "VST2", VELTRO_VST2_FILE, "Veltro Chords" },
                                             BuiltFile { "VST3", VELTRO_VST3_FILE, "Veltro Chords" },
                                             BuiltFile { "MFX", VELTRO_MFX_FILE, "Veltro Chords MFX" }),
                          [] (const auto& info) { return std::string (info.param.label); });
