# Every kept finding of the fuzz targets, replayed by the test build (gcc with
# the address, undefined-behaviour and float-cast-overflow checks) through the
# targets' own entry functions, with a small main in place of libFuzzer's.
# An input of tests/fuzz/findings/<target>/ that faults fails its test.
set(rc_fuzz_dir ${CMAKE_SOURCE_DIR}/tests/fuzz)

function(rc_fuzz_replay name source)
  add_executable(${name}_replay ${rc_fuzz_dir}/${source} ${rc_fuzz_dir}/replay_main.cpp ${ARGN})
  target_include_directories(${name}_replay PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME fuzz_findings_${name} COMMAND ${name}_replay ${rc_fuzz_dir}/findings/${name})
  set_tests_properties(fuzz_findings_${name} PROPERTIES TIMEOUT 120 LABELS fuzz)
endfunction()

rc_fuzz_replay(clang clang_parser_fuzz.cpp)
target_link_libraries(clang_replay PRIVATE simserver)

rc_fuzz_replay(player player_receive_fuzz.cpp ${CMAKE_SOURCE_DIR}/tests/support/player/resetplay.cpp)
target_link_libraries(player_replay PRIVATE playercore teamcodec foundation simserver Threads::Threads)
target_compile_definitions(player_replay PRIVATE RC_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
