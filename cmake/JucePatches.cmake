# Fixes to Debian's JUCE 7.0.5 that this product cannot make from outside.
# A module with patches (cmake/patches/<module>-*.patch) is copied into the
# build folder at configure time, its patches are applied to the copy with
# `patch`, and the module's target compiles the copy instead of
# /usr/share/juce/modules. The headers are unchanged, so everything else still
# includes JUCE's own.
#
# juce_audio_processors-vst2-rate-while-created.patch: JUCE's VST2 host told a
# plug-in 44100 Hz when it asked for the rate while being built, and many keep
# that answer (a hosted instrument played sharp at 48 kHz); it now answers the
# rate and block size the instance is being created with.
#
# juce_gui_basics-linux-bounds-sent-for-first-image-only.patch: a Linux window
# that had not painted for 3 s sent the X server the last bounds it knew when it
# painted again. A host's resize of a plug-in's window that the plug-in had not
# read yet was undone, and the plug-in then read back its old size: the editor
# never took the host's layout. Only a window's first paint sends them now.
#
# juce_gui_basics-linux-first-image-sends-asked-place.patch: that first paint
# sent the bounds last read from the X server, which a window manager still
# reparenting a new window puts at 0, 0 for a moment: on a busy machine a
# question meant for the middle of the editor stayed in the screen's corner. A
# top-level window's first paint now sends the place it was last asked to take.

function (veltro_patch_juce_module module)
    file (GLOB patches CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/patches/${module}-*.patch")
    list (SORT patches)

    if (NOT patches)
        return()
    endif()

    get_target_property (basePath ${module} INTERFACE_JUCE_MODULE_PATH)
    get_target_property (sources ${module} INTERFACE_SOURCES)
    set (copyBase "${CMAKE_BINARY_DIR}/juce-patched")
    set (copy "${copyBase}/${module}")

    # Made again whenever a patch changes; a finished copy carries a stamp of its patches.
    set (stampText "")
    foreach (patchFile IN LISTS patches)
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
        # The copy keeps Debian's file times: newer ones make the build compile
        # it again, also where a patch was taken away.
        file (GLOB_RECURSE copied "${copy}/*")
        file (TOUCH_NOCREATE ${copied})

        foreach (patchFile IN LISTS patches)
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
veltro_patch_juce_module (juce_gui_basics)
