# The product's own code: one static library per layer, each built by the
# CMakeLists.txt next to its sources. A layer links only the layers below it,
# so an include that points up a layer fails to link:
#
#   veltro_foundation   foundation/         the maker's library (no GUI)
#   veltro_toolkit      gui/toolkit/        look-and-feels and widgets, on foundation
#   veltro_hosting      hosting/            the hosted instrument and the plug-in scan, on foundation
#   veltro_engine       engine/             processor and chord engine, on hosting and foundation
#   veltro_hosting_gui  gui/hosted/         the hosted instrument's windows, on hosting and toolkit
#   veltro_editor       gui/editor/         the editor and its views, on engine and toolkit
#   veltro_scanner      gui/scanner/        the plug-in scanner program's window, on hosting_gui
#
# The MIDI-effect edition compiles engine/ and gui/editor/ once more with the
# definition VELTRO_MFX_EDITION (veltro_engine_mfx without the hosting library
# and the sound presets, veltro_editor_mfx without the sound menu); its own
# small variants live in editions/mfx/. Foundation, toolkit and JUCE are shared.
#
# A plug-in target links what its deliverable needs, and one set of embedded
# resources (resources/): veltro_binary_data or the edition's veltro_binary_data_mfx.

# Sources of a folder (recursively); Windows-only calls are chosen by platform.
function (veltro_collect_sources out_var folder)
    file (GLOB_RECURSE found CONFIGURE_DEPENDS
          "${folder}/*.cpp"
          "${folder}/*.h")
    if (WIN32)
        list (FILTER found EXCLUDE REGEX "/platform/linux/")
    else()
        list (FILTER found EXCLUDE REGEX "/platform/windows/")
    endif()
    set (${out_var} ${found} PARENT_SCOPE)
endfunction()

# veltro_add_layer (<name> [SOURCES <files...>] [LINKS <libraries...>])
# A static library of the product, with the tree's root as its include folder.
function (veltro_add_layer name)
    cmake_parse_arguments (ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library (${name} STATIC ${ARG_SOURCES})
    target_include_directories (${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries (${name} PUBLIC ${ARG_LINKS})
    set_target_properties (${name} PROPERTIES
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
    target_compile_options (${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

add_subdirectory (foundation)
add_subdirectory (gui/toolkit)
add_subdirectory (hosting)
add_subdirectory (engine)
add_subdirectory (gui/hosted)
add_subdirectory (gui/editor)
add_subdirectory (gui/scanner)
add_subdirectory (editions/mfx)
