# Build speed: the faster linker when the compiler can use it (scripts/setup
# installs lld), and the test programs' start. (Precompiled headers were tried:
# under the test flags a source's time goes to instantiating and generating
# code, and loading the 70-100 MB header cost as much as the parse it saved;
# one of GoogleTest and the standard headers for the tests did not pay either
# once their sources were compiled a few to a unit, tests/CMakeLists.txt.) The
# test preset writes line tables only (-g1): the sanitizers' reports still name
# function, file and line, and the full debug information cost a fifth of a
# source's compile time.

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
# independent program applies at every start: an eighth of a test program's
# start-up time. RC_PIE OFF (the test preset) links the programs at a fixed
# address.
option(RC_PIE "Link position independent programs" ON)
if(NOT RC_PIE)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
endif()
