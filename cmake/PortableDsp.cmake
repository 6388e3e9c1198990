# The DSP classes' plain C++ branches: they stand in for the vector code on processors without
# SSE2, which this machine never is, so a test build also builds them on purpose.
#
# QUILLON_PORTABLE_DSP=ON  the DSP library takes its plain C++ branches everywhere
#
# A plain test build (QUILLON_BUILD_TESTS=ON, portable code off) builds one more tree with the
# portable code inside build/tests/portable, builds only the suites marked PORTABLE there, and
# registers their executables as ordinary CTest tests. One ctest run covers all.

option (QUILLON_PORTABLE_DSP "Build the DSP code without vector instructions" OFF)
option (QUILLON_PORTABLE_TESTS "With the tests, also build and run the DSP tests on the portable code" ON)

set (QUILLON_PORTABLE_TREE_DIR ${CMAKE_BINARY_DIR}/portable)

function (quillon_has_portable_tree outVar)
    if (QUILLON_SANITIZER STREQUAL "" AND NOT QUILLON_PORTABLE_DSP AND QUILLON_PORTABLE_TESTS)
        set (${outVar} TRUE PARENT_SCOPE)
    else()
        set (${outVar} FALSE PARENT_SCOPE)
    endif()
endfunction()

# In a plain test build: the external tree with the portable code.
function (quillon_add_portable_tree)
    quillon_has_portable_tree (hasTree)
    if (NOT hasTree)
        return()
    endif()

    include (ExternalProject)
    ExternalProject_Add (quillon_portable_tree
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${QUILLON_PORTABLE_TREE_DIR}
        CMAKE_ARGS
            -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
            -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
            -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
            -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
            -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
            -DQUILLON_BUILD_TESTS=ON
            -DQUILLON_SANITIZED_TESTS=OFF
            -DQUILLON_PORTABLE_DSP=ON
        BUILD_COMMAND ${CMAKE_COMMAND} --build ${QUILLON_PORTABLE_TREE_DIR} --target quillon_portable
        INSTALL_COMMAND ""
        BUILD_ALWAYS TRUE
        USES_TERMINAL_BUILD TRUE)
endfunction()

# In a build with the portable code: the target that builds every suite marked PORTABLE.
if (QUILLON_PORTABLE_DSP)
    add_custom_target (quillon_portable)
endif()

# Called by quillon_add_test_suite for suites marked PORTABLE.
#  - in a build with the portable code: the suite joins quillon_portable;
#  - in the plain tree: a CTest test runs the portable tree's executable.
function (quillon_register_portable_suite name)
    if (QUILLON_PORTABLE_DSP)
        add_dependencies (quillon_portable ${name})
        return()
    endif()
    quillon_has_portable_tree (hasTree)
    if (hasTree)
        add_test (NAME ${name}.portable COMMAND ${QUILLON_PORTABLE_TREE_DIR}/bin/${name})
        set_tests_properties (${name}.portable PROPERTIES LABELS portable TIMEOUT 900)
    endif()
endfunction()
