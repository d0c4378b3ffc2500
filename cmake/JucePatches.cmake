# Fixes to Debian's JUCE 7.0.5 that this product cannot make from outside.
# The module juce_audio_processors is copied into the build folder at configure
# time, the patches in cmake/patches/ are applied to the copy with `patch`, and
# the module's target compiles the copy instead of /usr/share/juce/modules.
# The headers are unchanged, so everything else still includes JUCE's own.
#
# juce_audio_processors-vst2-rate-while-created.patch: JUCE's VST2 host told a
# plug-in 44100 Hz when it asked for the rate while being built, and many keep
# that answer (a hosted instrument played sharp at 48 kHz); it now answers the
# rate and block size the instance is being created with.

set (VELTRO_JUCE_PATCHES "${CMAKE_SOURCE_DIR}/cmake/patches/juce_audio_processors-vst2-rate-while-created.patch")

function (veltro_patch_juce_module module)
    get_target_property (basePath ${module} INTERFACE_JUCE_MODULE_PATH)
    get_target_property (sources ${module} INTERFACE_SOURCES)
    set (copyBase "${CMAKE_BINARY_DIR}/juce-patched")
    set (copy "${copyBase}/${module}")

    # Made again whenever a patch changes; a finished copy carries a stamp of its patches.
    set (stampText "")
    foreach (patchFile IN LISTS VELTRO_JUCE_PATCHES)
        file (SHA256 "${patchFile}" hash)
        string (APPEND stampText "${hash}\n")
        set_property (DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patchFile}")
    endforeach()

    set (stamp "${copyBase}/${module}.patched")
    set (oldStampText "")
    if (EXISTS "${stamp}")
        file (READ "${stamp}" oldStampText)
    endif()

    if (NOT oldStampText STREQUAL stampText OR NOT EXISTS "${copy}")
        find_program (VELTRO_PATCH patch REQUIRED)
        file (REMOVE_RECURSE "${copy}" "${stamp}")
        file (COPY "${basePath}/${module}" DESTINATION "${copyBase}")

        foreach (patchFile IN LISTS VELTRO_JUCE_PATCHES)
            execute_process (COMMAND "${VELTRO_PATCH}" --batch --forward --binary -p1 -i "${patchFile}"
                             WORKING_DIRECTORY "${copy}"
                             RESULT_VARIABLE result
                             OUTPUT_VARIABLE output
                             ERROR_VARIABLE output)
            if (NOT result EQUAL 0)
                message (FATAL_ERROR "Could not apply ${patchFile} to ${basePath}/${module}:\n${output}")
            endif()
        endforeach()

        file (WRITE "${stamp}" "${stampText}")
    endif()

    string (REPLACE "${basePath}/${module}/" "${copy}/" sources "${sources}")
    set_target_properties (${module} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()

veltro_patch_juce_module (juce_audio_processors)
