# JUCE's modules compiled once into one static library that the plug-ins and
# every test program link, so that no target compiles JUCE again.

set (VELTRO_FST_INCLUDE_DIR "/usr/include/pluginterfaces" CACHE PATH "Folder that holds FST's fst/fst.h")
juce_set_vst2_sdk_path ("${CMAKE_SOURCE_DIR}/builds/vst2sdk")
target_include_directories (juce_vst2_sdk INTERFACE "${VELTRO_FST_INCLUDE_DIR}")
# FST marks its undocumented names with #warning; JUCE uses some deprecated ones.
target_compile_options (juce_vst2_sdk INTERFACE -Wno-cpp -Wno-deprecated-declarations)

include (cmake/JucePatches.cmake)

# veltro_add_juce_library (<name>): JUCE's modules with the product's settings,
# as one static library (a sanitizer build of a test makes a second one).
function (veltro_add_juce_library name)
    add_library (${name} STATIC)

    target_link_libraries (${name}
        PRIVATE
            juce::juce_core
            juce::juce_events
            juce::juce_data_structures
            juce::juce_graphics
            juce::juce_gui_basics
            juce::juce_gui_extra
            juce::juce_audio_basics
            juce::juce_audio_formats
            juce::juce_audio_processors
            juce_vst2_sdk
        PUBLIC
            juce::juce_recommended_config_flags)

    target_compile_definitions (${name}
        PUBLIC
            JUCE_PLUGINHOST_VST=1
            JUCE_PLUGINHOST_VST3=1
            JUCE_PLUGINHOST_LADSPA=0
            JUCE_PLUGINHOST_LV2=0
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0
            JUCE_USE_FLAC=0
            JUCE_USE_OGGVORBIS=0
            JUCE_USE_MP3AUDIOFORMAT=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_REPORT_APP_USAGE=0
            JUCE_VST3_CAN_REPLACE_VST2=0
            JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

    # Consumers see the same module headers and settings that the library was built with.
    target_include_directories (${name} INTERFACE
        $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions (${name} INTERFACE
        $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)

    set_target_properties (${name} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)

    if (CMAKE_SYSTEM_NAME STREQUAL "Linux")
        # The module targets bring their own system libraries; images need these two as well.
        target_link_libraries (${name} PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()
endfunction()

veltro_add_juce_library (veltro_juce)
