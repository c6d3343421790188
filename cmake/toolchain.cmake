# Build speed: the faster linker when the compiler can use it (scripts/setup
# installs lld), and precompiled headers. Nearly all of a source's compile time
# under the test flags goes to reading the standard library's headers (and
# GoogleTest's in a test), so every library compiles those once and every test
# once more with GoogleTest; each kind is compiled by the first target of its
# kind and reused by the others, whose flags are the same.

include(CheckLinkerFlag)

option(RC_USE_LLD "Link with lld when the compiler accepts -fuse-ld=lld" ON)
if(RC_USE_LLD)
  check_linker_flag(CXX -fuse-ld=lld RC_HAVE_LLD)
  if(RC_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# A sanitized program holds about a million relative relocations (the
# sanitizers' records of every global and every check), which a position
# independent program applies at every start: a third of a test program's
# start. RC_PIE OFF (the test preset) links the programs at a fixed address.
option(RC_PIE "Link position independent programs" ON)
if(NOT RC_PIE)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
endif()

option(RC_PRECOMPILED_HEADERS "Precompile the standard headers (and GoogleTest's for tests)" ON)

set(RC_PCH_CODE
    <algorithm> <array> <atomic> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <fstream>
    <functional> <iostream> <list> <map> <memory> <mutex> <set> <sstream> <string> <vector>)
set(RC_PCH_TESTS ${RC_PCH_CODE} <chrono> <optional> <thread> <gtest/gtest.h>)

# Gives target the precompiled headers of a kind, CODE or TESTS.
function(rc_precompile target kind)
  if(NOT RC_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(origin GLOBAL PROPERTY RC_PCH_ORIGIN_${kind})
  if(origin)
    target_precompile_headers(${target} REUSE_FROM ${origin})
  else()
    target_precompile_headers(${target} PRIVATE ${RC_PCH_${kind}})
    set_property(GLOBAL PROPERTY RC_PCH_ORIGIN_${kind} ${target})
  endif()
endfunction()
