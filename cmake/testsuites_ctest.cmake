# Run by CTest (see testsuites.cmake) with rc_exe, rc_name,
# rc_per_test, rc_bound, rc_group, rc_workdir, rc_results, rc_list and rc_settings (the
# file that sets them) set: adds one test
# per rc_group suites, or per test for the suites in rc_per_test.

if(NOT EXISTS "${rc_exe}")
  # Shown as not run: the program was not built.
  add_test("${rc_name}:NOT_BUILT" "${rc_exe}")
  return()
endif()

# Read again when the program, its settings or this script changed.
if(NOT EXISTS "${rc_list}" OR "${rc_exe}" IS_NEWER_THAN "${rc_list}"
   OR "${rc_settings}" IS_NEWER_THAN "${rc_list}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${rc_list}")
  execute_process(COMMAND "${rc_exe}" --gtest_list_tests
                  WORKING_DIRECTORY "${rc_workdir}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE listing_err
                  RESULT_VARIABLE listed TIMEOUT 60)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "${rc_exe} --gtest_list_tests failed (${listed}):\n${listing}${listing_err}")
  endif()
  # Suite lines start in the first column ("Suite." and maybe a comment), test
  # lines are indented.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(NOT suite MATCHES "^DISABLED_")
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
      endif()
    elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
      if(DEFINED count_${suite})
        math(EXPR count_${suite} "${count_${suite}} + 1")
        list(APPEND tests_${suite} "${CMAKE_MATCH_1}")
      endif()
    endif()
  endforeach()
  if(NOT rc_group GREATER 0)
    set(rc_group 1)
  endif()
  # The runs, each a CTest test: a filter, its tests' count and a name.
  set(content "")
  macro(rc_add_run run filter count file_name cost)
    # Past the bound of every test the run holds (plus a minute for its
    # start), only a hung program is left to end.
    math(EXPR timeout "${rc_bound} * ${count} + 60")
    string(APPEND content
      "add_test([==[${rc_name}:${run}]==] [==[${rc_exe}]==] [==[--gtest_filter=${filter}]==] "
      "[==[--gtest_output=xml:${rc_results}/${file_name}.xml]==])\n"
      "set_tests_properties([==[${rc_name}:${run}]==] PROPERTIES WORKING_DIRECTORY [==[${rc_workdir}]==] "
      "TIMEOUT ${timeout} ENVIRONMENT RC_TEST_BOUND=${rc_bound}")
    if(${cost} GREATER 0)
      string(APPEND content " COST ${cost}")
    endif()
    string(APPEND content ")\n")
  endmacro()
  # The suites gathered for the next group.
  set(group_names)
  set(group_filter)
  set(group_count 0)
  macro(rc_flush_group)
    if(group_names)
      list(JOIN group_names "+" group_run)
      list(JOIN group_filter ":" group_filters)
      list(GET group_names 0 first)
      list(LENGTH group_names group_size)
      string(REGEX REPLACE "[^A-Za-z0-9_]" "_" file_name "${first}")
      if(group_size GREATER 1)
        string(APPEND file_name "_and_more")
      endif()
      rc_add_run("${group_run}" "${group_filters}" ${group_count} "${file_name}" 0)
      set(group_names)
      set(group_filter)
      set(group_count 0)
    endif()
  endmacro()
  foreach(suite IN LISTS suites)
    # A suite of long tests runs one process a test, so that its tests run in
    # parallel, and they start first.
    list(FIND rc_per_test "${suite}" per_test)
    if(per_test GREATER -1)
      foreach(test IN LISTS tests_${suite})
        string(REGEX REPLACE "[^A-Za-z0-9_]" "_" file_name "${suite}.${test}")
        rc_add_run("${suite}.${test}" "${suite}.${test}" 1 "${file_name}" 100)
      endforeach()
      continue()
    endif()
    list(APPEND group_names "${suite}")
    list(APPEND group_filter "${suite}.*")
    math(EXPR group_count "${group_count} + ${count_${suite}}")
    list(LENGTH group_names group_size)
    if(NOT group_size LESS rc_group)
      rc_flush_group()
    endif()
  endforeach()
  rc_flush_group()
  file(WRITE "${rc_list}" "${content}")
endif()
include("${rc_list}")
