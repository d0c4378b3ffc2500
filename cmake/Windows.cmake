# Windows x64 build (cross-built with MinGW-w64; see cmake/MinGW-x86_64.toolchain.cmake
# and scripts/test-windows.sh). Included from the top-level CMakeLists.txt right
# after veltro_juce, before every other target.
#
# - Every binary is linked statically, so that the plug-in files import only
#   Windows system DLLs (checked by the test "plugin_imports_only_system_dlls").
# - Debian's JUCE has its bundled image libraries removed: libjpeg-turbo and
#   libpng come cross-built from Debian's source packages (VELTRO_WINDOWS_DEPS_DIR,
#   made by scripts/build-windows-deps.sh), zlib from libz-mingw-w64-dev.
# - Each VST2/VST3 file carries a version resource with the project's version.

enable_language (RC)

set (VELTRO_WINDOWS_DEPS_DIR "${CMAKE_BINARY_DIR}/deps" CACHE PATH
     "Prefix with the cross-built static libjpeg and libpng (scripts/build-windows-deps.sh)")

if (NOT EXISTS "${VELTRO_WINDOWS_DEPS_DIR}/lib/libpng.a" OR NOT EXISTS "${VELTRO_WINDOWS_DEPS_DIR}/lib/libjpeg.a")
    message (FATAL_ERROR "No static libpng/libjpeg in ${VELTRO_WINDOWS_DEPS_DIR}: "
                         "run scripts/build-windows-deps.sh ${VELTRO_WINDOWS_DEPS_DIR} first")
endif()

if (CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # No libstdc++, libgcc or winpthread DLLs beside the plug-in.
    add_link_options (-static -static-libgcc -static-libstdc++)
    # JUCE's Windows code is large; COFF objects need more than 2^16 sections.
    add_compile_options ($<$<COMPILE_LANGUAGE:C,CXX>:-Wa,-mbig-obj>)
endif()

find_file (VELTRO_MINGW_ZLIB libz.a PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH REQUIRED)

target_include_directories (veltro_juce PRIVATE "${VELTRO_WINDOWS_DEPS_DIR}/include")
target_link_libraries (veltro_juce PUBLIC
    "${VELTRO_WINDOWS_DEPS_DIR}/lib/libpng.a"
    "${VELTRO_WINDOWS_DEPS_DIR}/lib/libjpeg.a"
    "${VELTRO_MINGW_ZLIB}")

# The platform layer's Windows side: registry, shell folders and ShellExecuteW, foreground window.
target_link_libraries (veltro_juce PUBLIC advapi32 shell32 user32)

# Build-time tools (resource embedding, drawing) must run on the build machine:
# a cross build takes them from a native build of the same tree.
set (VELTRO_HOST_BUILD_DIR "${CMAKE_SOURCE_DIR}/build" CACHE PATH
     "Native (Linux) build folder whose build-time tools a cross build runs")

function (veltro_import_host_tools)
    foreach (tool IN LISTS ARGN)
        file (GLOB_RECURSE found LIST_DIRECTORIES false "${VELTRO_HOST_BUILD_DIR}/*/${tool}")
        list (FILTER found EXCLUDE REGEX "/CMakeFiles/")
        if (NOT found)
            message (FATAL_ERROR "Build-time tool ${tool} not found under ${VELTRO_HOST_BUILD_DIR}: "
                                 "build it there first (cmake --build ${VELTRO_HOST_BUILD_DIR} --target ${tool})")
        endif()
        list (GET found 0 location)
        add_executable (${tool} IMPORTED GLOBAL)
        set_target_properties (${tool} PROPERTIES IMPORTED_LOCATION "${location}")
    endforeach()
endfunction()

# Test programs run under Wine, where drive Z: is the Linux root; paths baked
# into them at build time are given in that form.
if (CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX)
    set (VELTRO_TEST_PATH_PREFIX "Z:")
endif()

# A version resource for every VST2/VST3 file of a JUCE plug-in target, and the
# VST2 file named after the product alone.
function (veltro_add_windows_version_resources dir)
    get_property (targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach (shared IN LISTS targets)
        get_target_property (formats ${shared} JUCE_ACTIVE_PLUGIN_TARGETS)
        if (NOT formats)
            continue()
        endif()

        get_target_property (VELTRO_RC_PRODUCT ${shared} JUCE_PRODUCT_NAME)
        get_target_property (VELTRO_RC_COMPANY ${shared} JUCE_COMPANY_NAME)
        get_target_property (VELTRO_RC_VERSION ${shared} JUCE_VERSION)
        # The binary fields want four numbers: "1.4.0" -> 1,4,0,0.
        string (REPLACE "." ";" parts "${VELTRO_RC_VERSION}")
        list (APPEND parts 0 0 0 0)
        list (SUBLIST parts 0 4 parts)
        list (JOIN parts "," VELTRO_RC_VERSION_COMMAS)

        foreach (target IN LISTS formats)
            get_target_property (kind ${target} JUCE_TARGET_KIND_STRING)
            if (kind STREQUAL "VST")
                # MinGW would name it "lib<product>.dll"; hosts list the file name.
                set_target_properties (${target} PROPERTIES PREFIX "")
                set (VELTRO_RC_FILENAME "${VELTRO_RC_PRODUCT}.dll")
            elseif (kind STREQUAL "VST3")
                set (VELTRO_RC_FILENAME "${VELTRO_RC_PRODUCT}.vst3")
            else()
                continue()
            endif()
            set (rc "${CMAKE_BINARY_DIR}/windows-resources/${target}.rc")
            configure_file ("${CMAKE_SOURCE_DIR}/cmake/WindowsVersion.rc.in" "${rc}" @ONLY)
            target_sources (${target} PRIVATE "${rc}")
        endforeach()
    endforeach()

    get_property (subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach (sub IN LISTS subdirs)
        veltro_add_windows_version_resources ("${sub}")
    endforeach()
endfunction()

# Runs once every target of the tree exists.
cmake_language (DEFER DIRECTORY "${CMAKE_SOURCE_DIR}"
                CALL veltro_add_windows_version_resources "${CMAKE_SOURCE_DIR}")
