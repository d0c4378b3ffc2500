# The product's own code, one static library for the processing side (foundation,
# hosting, engine) and one for the GUI (toolkit, editor), so that the engine stays
# free of GUI code and its tests run without a display. Sources are picked up by
# folder; Windows-only calls are chosen by platform.

function (veltro_collect_sources out_var)
    set (result)
    foreach (folder IN LISTS ARGN)
        file (GLOB_RECURSE found CONFIGURE_DEPENDS
              "${CMAKE_SOURCE_DIR}/${folder}/*.cpp"
              "${CMAKE_SOURCE_DIR}/${folder}/*.h")
        list (APPEND result ${found})
    endforeach()
    # Platform layer: only the side that matches the target system.
    if (WIN32)
        list (FILTER result EXCLUDE REGEX "/platform/linux/")
    else()
        list (FILTER result EXCLUDE REGEX "/platform/windows/")
    endif()
    set (${out_var} ${result} PARENT_SCOPE)
endfunction()

veltro_collect_sources (VELTRO_PROCESSING_SOURCES foundation hosting engine)
add_library (veltro_processing STATIC ${VELTRO_PROCESSING_SOURCES})
target_include_directories (veltro_processing PUBLIC "${CMAKE_SOURCE_DIR}")
# The embedded resources (provider "BinaryData") come with the registry that serves them.
target_link_libraries (veltro_processing PUBLIC veltro_juce veltro_binary_data)
target_compile_definitions (veltro_processing PUBLIC
    VELTRO_VERSION_STRING="${PROJECT_VERSION}")

veltro_collect_sources (VELTRO_GUI_SOURCES gui/toolkit gui/editor)
add_library (veltro_gui STATIC ${VELTRO_GUI_SOURCES})
target_include_directories (veltro_gui PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries (veltro_gui PUBLIC veltro_processing)

foreach (lib veltro_processing veltro_gui)
    set_target_properties (${lib} PROPERTIES
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
    target_compile_options (${lib} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endforeach()
