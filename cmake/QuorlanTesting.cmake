# quorlan_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
#
# One GoogleTest executable under bin/tests; each test case becomes its own
# CTest entry so `ctest -j` spreads them over every core. The label `nosan`
# marks tests that cannot share a process with the sanitizers (the embedded
# browser); the test command runs those in a plain build.
include(GoogleTest)

set(QUORLAN_TEST_DIR ${CMAKE_BINARY_DIR}/bin/tests)

function(quorlan_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    if(NOT "GTest::gtest_main" IN_LIST ARG_LIBS AND NOT "quorlan_test_main" IN_LIST ARG_LIBS)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORLAN_TEST_DIR})
    quorlan_strict_warnings(${name})
    set(labels "")
    if(ARG_LABELS)
        set(labels LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            ${labels}
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QN_TOOLKIT_TEST=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
            TIMEOUT 120)
endfunction()
