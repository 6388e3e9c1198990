# Ardour as an independent host of Quillon.so:
#   cmake -DSCANNER=<ardour-vst-scanner> -DLUA_SESSION=<ardour7-lua> -DPLUGIN=<Quillon.so>
#         -DSCRIPT=<ArdourLoadQuillon.lua> -DSCRATCH=<folder> -P ArdourVstHost.cmake
# First its VST2 scanner must index the plug-in as a stereo effect; then its headless Lua
# session tool must load it from that index, see 13 parameters, store its chunk in a saved
# session and restore changed values when loading it again. Both write below $HOME,
# so HOME points at a scratch folder. A missing tool fails the test rather than skipping it.

foreach (tool IN ITEMS SCANNER LUA_SESSION)
    if (NOT ${tool} OR NOT EXISTS "${${tool}}")
        message (FATAL_ERROR "${tool} not found; install the ardour package (scripts/test-packages.txt)")
    endif()
endforeach()
if (NOT EXISTS "${PLUGIN}")
    message (FATAL_ERROR "No plug-in at ${PLUGIN}")
endif()

file (REMOVE_RECURSE "${SCRATCH}")
file (MAKE_DIRECTORY "${SCRATCH}/plugins")
# A folder of its own, so that Ardour's search path holds this plug-in and nothing else.
file (COPY "${PLUGIN}" DESTINATION "${SCRATCH}/plugins")
get_filename_component (pluginName "${PLUGIN}" NAME)
set (plugin "${SCRATCH}/plugins/${pluginName}")
# Ardour trusts its index only when the index is newer than the plug-in file, at a resolution of
# one second; a plug-in built moments ago would be ignored. Date the copy in the past.
execute_process (COMMAND touch -d "2020-01-01 00:00:00" "${plugin}" RESULT_VARIABLE touched)
if (NOT touched EQUAL 0)
    message (FATAL_ERROR "Could not set the time of ${plugin}")
endif()
get_filename_component (scannerFolder "${SCANNER}" DIRECTORY)

function (expect_in text what)
    foreach (expected IN LISTS ARGN)
        string (FIND "${text}" "${expected}" position)
        if (position EQUAL -1)
            message (FATAL_ERROR "${what} lacks ${expected}")
        endif()
    endforeach()
endfunction()

execute_process (
    COMMAND ${CMAKE_COMMAND} -E env "HOME=${SCRATCH}" "LD_LIBRARY_PATH=${scannerFolder}"
            "${SCANNER}" --force --verbose "${plugin}"
    RESULT_VARIABLE exitCode
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    TIMEOUT 120)
message ("${output}")
if (NOT exitCode EQUAL 0)
    message (FATAL_ERROR "The VST2 scanner failed (${exitCode})")
endif()

file (GLOB_RECURSE caches "${SCRATCH}/.cache/*.v2i")
if (NOT caches)
    message (FATAL_ERROR "The scanner wrote no cache file below ${SCRATCH}/.cache")
endif()
list (GET caches 0 cache)
file (READ "${cache}" entry)
string (REGEX MATCHALL "<VST2Info [^>]*>" entries "${entry}")
list (LENGTH entries numEntries)
if (NOT numEntries EQUAL 1)
    message (FATAL_ERROR "Expected one plug-in entry, found ${numEntries}")
endif()
# 1900967540 is "qNvt" read as a big-endian number.
expect_in ("${entries}" "The scanner's entry"
    [[id="1900967540"]] [[name="Quillon"]] [[creator="Lumotek"]] [[category="Effect"]]
    [[n_inputs="2"]] [[n_outputs="2"]] [[is_instrument="0"]] [[can_process_replace="1"]]
    [[has_editor="1"]])

execute_process (
    COMMAND ${CMAKE_COMMAND} -E env "HOME=${SCRATCH}" "LXVST_PATH=${SCRATCH}/plugins"
            "QUILLON_SESSION_FOLDER=${SCRATCH}/session"
            "${LUA_SESSION}" "${SCRIPT}"
    RESULT_VARIABLE exitCode
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    TIMEOUT 300)
message ("${output}")
if (NOT exitCode EQUAL 0)
    message (FATAL_ERROR "Ardour's Lua session tool failed (${exitCode})")
endif()
expect_in ("${output}" "Ardour's view of the plug-in"
    "quillon-name: Quillon\n" "quillon-maker: Lumotek\n" "quillon-parameters: 13\n"
    "quillon-audio-inputs: 2\n" "quillon-audio-outputs: 2\n" "quillon-instrument: false\n"
    "quillon-restored: 0.25 0.75\n")

# The session stores the state as Quillon's chunk: base64 of bytes that begin "VC2!".
file (READ "${SCRATCH}/session/quillon.ardour" savedSession)
expect_in ("${savedSession}" "The saved session" [[<chunk program="0">VkMyI]])

file (REMOVE_RECURSE "${SCRATCH}")
