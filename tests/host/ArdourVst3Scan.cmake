# Runs Ardour's VST3 scanner on one bundle and checks the cache entry it writes:
#   cmake -DSCANNER=<ardour-vst3-scanner> -DBUNDLE=<Quillon.vst3> -DSCRATCH=<folder> -P ArdourVst3Scan.cmake
# The scanner writes its cache below $HOME/.cache, so HOME points at a scratch folder.

if (NOT SCANNER OR NOT EXISTS "${SCANNER}")
    message (FATAL_ERROR "ardour-vst3-scanner not found; install the ardour package (scripts/test-packages.txt)")
endif()
if (NOT EXISTS "${BUNDLE}")
    message (FATAL_ERROR "No VST3 bundle at ${BUNDLE}")
endif()

file (REMOVE_RECURSE "${SCRATCH}")
file (MAKE_DIRECTORY "${SCRATCH}")
get_filename_component (scannerFolder "${SCANNER}" DIRECTORY)

execute_process (
    COMMAND ${CMAKE_COMMAND} -E env "HOME=${SCRATCH}" "LD_LIBRARY_PATH=${scannerFolder}"
            "${SCANNER}" --force "${BUNDLE}"
    RESULT_VARIABLE exitCode
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    TIMEOUT 120)
message ("${output}")
if (NOT exitCode EQUAL 0)
    message (FATAL_ERROR "The scanner failed (${exitCode})")
endif()

file (GLOB_RECURSE caches "${SCRATCH}/.cache/*.v3i")
if (NOT caches)
    message (FATAL_ERROR "The scanner wrote no cache file below ${SCRATCH}/.cache")
endif()

list (GET caches 0 cache)
file (READ "${cache}" entry)
message ("${cache}:\n${entry}")
string (REGEX MATCHALL "<VST3Info [^>]*>" classes "${entry}")
list (LENGTH classes numClasses)
if (NOT numClasses EQUAL 1)
    message (FATAL_ERROR "Expected one plug-in class, found ${numClasses}")
endif()

foreach (attribute IN ITEMS [[name="Quillon"]] [[vendor="Lumotek"]] [[n_inputs="2"]] [[n_outputs="2"]])
    string (FIND "${classes}" "${attribute}" position)
    if (position EQUAL -1)
        message (FATAL_ERROR "The scanner's entry lacks ${attribute}")
    endif()
endforeach()

file (REMOVE_RECURSE "${SCRATCH}")
