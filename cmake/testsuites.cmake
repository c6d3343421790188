# One CTest test per few GoogleTest suites (RC_TEST_GROUP): their tests run in
# one process, which saves the start of a sanitized test program (most of a
# short test's time) for all but the first. The programs' main bounds every single test
# (tests/main/testmain.cpp); each suite's results, test by test, are in the
# output and in an XML file under the build folder's test-results/.
#
#   rc_add_test_suites(EXE NAME [PER_TEST SUITE...])
# registers the suites of the test program EXE as NAME:SUITE (NAME:SUITE+SUITE+...
# for a group, in the program's order); the tests of a
# suite named after PER_TEST (long ones, which had better run in parallel) as
# NAME:SUITE.TEST each; these start before the others (their COST), so that
# their waits and their long runs overlap with the short tests rather than
# trail behind them. The suites are read from the program
# (--gtest_list_tests) when CTest starts and the program is newer than the
# list read last.

set(RC_TEST_BOUND 240 CACHE STRING "Seconds one test may run before its program is ended")
# A sanitized test program's start costs about a third of a second of CPU, more
# than most suites' tests: a few suites of one program share a CTest test.
set(RC_TEST_GROUP 4 CACHE STRING "GoogleTest suites run in one CTest test (1: a test per suite)")
set(RC_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/testsuites_ctest.cmake)

function(rc_add_test_suites exe name)
  cmake_parse_arguments(ARG "" "" "PER_TEST" ${ARGN})
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(rc_exe [==[$<TARGET_FILE:${exe}>]==])
set(rc_name [==[${name}]==])
set(rc_per_test [==[${ARG_PER_TEST}]==])
set(rc_bound ${RC_TEST_BOUND})
set(rc_group ${RC_TEST_GROUP})
set(rc_workdir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(rc_results [==[${CMAKE_BINARY_DIR}/test-results/${name}]==])
set(rc_list [==[${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake]==])
set(rc_settings [==[${include_file}]==])
include([==[${RC_TEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
