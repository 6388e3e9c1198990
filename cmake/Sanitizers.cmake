# Sanitized builds of the whole tree (JUCE included), and the tests that run them.
#
# QUILLON_SANITIZER=address  AddressSanitizer + UndefinedBehaviorSanitizer, and the fuzz targets
# QUILLON_SANITIZER=thread   ThreadSanitizer
#
# A plain test build (QUILLON_BUILD_TESTS=ON, no sanitizer) builds one clang tree per sanitizer
# as an external project inside build/tests/sanitized-<name>, builds only what those trees' tests
# need, and registers their executables as ordinary CTest tests. One ctest run covers all.

set (QUILLON_SANITIZER "" CACHE STRING "Build everything under a sanitizer: address or thread (clang)")
option (QUILLON_SANITIZED_TESTS "With the tests, also build and run the sanitized test trees" ON)

if (QUILLON_SANITIZER STREQUAL "address")
    # fuzzer-no-link: coverage for libFuzzer in the code the fuzz targets call, JUCE included;
    # without it the fuzzers would see only their own few lines and mutate blindly.
    add_compile_options (-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer)
    add_link_options (-fsanitize=address,undefined)
elseif (QUILLON_SANITIZER STREQUAL "thread")
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
elseif (NOT QUILLON_SANITIZER STREQUAL "")
    message (FATAL_ERROR "QUILLON_SANITIZER must be address, thread or empty")
endif()

set (QUILLON_SANITIZER_NAMES address thread)
set (QUILLON_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/asan.supp"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/ubsan.supp"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/tsan.supp")

function (quillon_sanitized_tree_dir sanitizer outVar)
    set (${outVar} ${CMAKE_BINARY_DIR}/sanitized-${sanitizer} PARENT_SCOPE)
endfunction()

# In a plain test build: the external clang trees, one per sanitizer.
function (quillon_add_sanitized_trees)
    if (NOT QUILLON_SANITIZER STREQUAL "" OR NOT QUILLON_SANITIZED_TESTS)
        return()
    endif()

    find_program (QUILLON_CLANG clang REQUIRED)
    find_program (QUILLON_CLANGXX clang++ REQUIRED)
    include (ExternalProject)

    foreach (sanitizer IN LISTS QUILLON_SANITIZER_NAMES)
        quillon_sanitized_tree_dir (${sanitizer} treeDir)
        ExternalProject_Add (quillon_${sanitizer}_tree
            SOURCE_DIR ${PROJECT_SOURCE_DIR}
            BINARY_DIR ${treeDir}
            CMAKE_ARGS
                -DCMAKE_C_COMPILER=${QUILLON_CLANG}
                -DCMAKE_CXX_COMPILER=${QUILLON_CLANGXX}
                -DCMAKE_BUILD_TYPE=RelWithDebInfo
                -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
                -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
                -DQUILLON_BUILD_TESTS=ON
                -DQUILLON_SANITIZER=${sanitizer}
            BUILD_COMMAND ${CMAKE_COMMAND} --build ${treeDir} --target quillon_sanitized
            INSTALL_COMMAND ""
            BUILD_ALWAYS TRUE
            USES_TERMINAL_BUILD TRUE)
    endforeach()
endfunction()

# In a sanitized build: the target that builds everything its tests need.
if (NOT QUILLON_SANITIZER STREQUAL "")
    add_custom_target (quillon_sanitized)
endif()

# Called by quillon_add_test_suite for suites that also run under sanitizers.
#  - in the sanitizer's own tree: the suite joins quillon_sanitized (with what it DEPENDS on);
#  - in the plain tree: a CTest test runs the sanitized tree's executable.
function (quillon_register_sanitized_suite name sanitizers dependencies)
    if (NOT QUILLON_SANITIZER STREQUAL "")
        add_dependencies (quillon_sanitized ${name} ${dependencies})
        return()
    endif()
    if (NOT QUILLON_SANITIZED_TESTS)
        return()
    endif()
    foreach (sanitizer IN LISTS sanitizers)
        quillon_sanitized_tree_dir (${sanitizer} treeDir)
        add_test (NAME ${name}.${sanitizer} COMMAND ${treeDir}/bin/${name})
        set_tests_properties (${name}.${sanitizer} PROPERTIES
            ENVIRONMENT "${QUILLON_SANITIZER_ENVIRONMENT}"
            LABELS "sanitizer;${sanitizer}"
            TIMEOUT 900)
    endforeach()
endfunction()

# quillon_add_fuzz_target (name SOURCES ... LIBRARIES ... CORPUS <dir> [SECONDS <n>])
# Built with libFuzzer in the address tree only. The plain tree registers two tests: a replay of
# the committed corpus, and a bounded fuzzing run that writes new inputs into the build folder.
function (quillon_add_fuzz_target name)
    cmake_parse_arguments (ARG "" "CORPUS;SECONDS" "SOURCES;LIBRARIES" ${ARGN})
    if (NOT ARG_SECONDS)
        set (ARG_SECONDS 30)
    endif()

    if (QUILLON_SANITIZER STREQUAL "address")
        add_executable (${name} ${ARG_SOURCES})
        target_compile_options (${name} PRIVATE -fsanitize=fuzzer)
        target_link_options (${name} PRIVATE -fsanitize=fuzzer)
        target_link_libraries (${name} PRIVATE ${ARG_LIBRARIES})
        set_target_properties (${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
        add_dependencies (quillon_sanitized ${name})
        return()
    endif()
    if (NOT QUILLON_SANITIZER STREQUAL "" OR NOT QUILLON_SANITIZED_TESTS)
        return()
    endif()

    quillon_sanitized_tree_dir (address treeDir)
    set (fuzzer ${treeDir}/bin/${name})
    set (newInputs ${CMAKE_CURRENT_BINARY_DIR}/${name}-new-inputs)
    add_test (NAME ${name}.replay COMMAND ${fuzzer} -runs=0 ${ARG_CORPUS})
    add_test (NAME ${name}.fuzz
        COMMAND sh -c "mkdir -p '${newInputs}' && exec '${fuzzer}' -max_total_time=${ARG_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 '${newInputs}' '${ARG_CORPUS}'")
    set_tests_properties (${name}.replay ${name}.fuzz PROPERTIES
        ENVIRONMENT "${QUILLON_SANITIZER_ENVIRONMENT}"
        LABELS "sanitizer;address;fuzz"
        TIMEOUT 600)
endfunction()
