# The shared test pieces of tests/support, as libraries: the tests link them, and so do
# the benchmarks, which set their scenes with the same scenario builder.
#   testsupport    fake server, file writers, the game-log writer (GoogleTest's
#                  assertions, the foundation and the parameter sets)
#   playersupport  the scenario builder, the reset of play, the log reader and the
#                  player's program helpers, which reach the player's globals; only
#                  with the player's library, and never linked by the coach's tests
# A build defines them once, wherever it first needs them (tests/ before bench/).
# The support libraries stay a file to an object: the linker takes from them only what
# a program uses, and the coach's programs must not pull in the player's log.
function(rc_test_support_libraries)
  if(TARGET testsupport)
    return()
  endif()
  find_package(GTest REQUIRED)
  file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_library(testsupport STATIC ${support_sources})
  target_include_directories(testsupport PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  rc_existing_targets(support_deps foundation simserver)
  target_link_libraries(testsupport PUBLIC ${support_deps} GTest::gtest Threads::Threads)

  file(GLOB player_support_sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/tests/support/player/*.cpp)
  if(player_support_sources AND TARGET playercore)
    add_library(playersupport STATIC ${player_support_sources})
    target_include_directories(playersupport PUBLIC ${CMAKE_SOURCE_DIR}
                               ${CMAKE_SOURCE_DIR}/tests)
    # What the server carries out comes from the test simulator's own reading of a
    # command (a build without the simulator links no program that asks).
    target_link_libraries(playersupport PUBLIC playercore testsupport
                          $<TARGET_NAME_IF_EXISTS:simcore> GTest::gtest Threads::Threads)
  endif()
endfunction()
