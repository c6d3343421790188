# Library targets are made from the sources present in a folder, so a folder
# becomes a target as soon as something is built in it, and new files join
# their target without editing this file.

# The test, release and tsan presets compile a library's sources a few to a
# unit (a unity build, RC_LIB_UNITY_BATCH sources each, 16 there); 0, the
# default, which the bench and fuzz presets keep, compiles every source alone. The file-local names of one library's sources therefore
# differ from each other, and a build with -DRC_LIB_UNITY_BATCH=1000 shows every
# clash at once. A program links a whole unit once it needs one of its symbols:
# a source that must stay out of that (a static object whose construction has
# effects, a definition another library also has) sets
# SKIP_UNITY_BUILD_INCLUSION on itself with the reason.
set(RC_LIB_UNITY_BATCH 0 CACHE STRING "Library sources compiled in one unit (0: each alone)")
# Compiles target's sources batch to a unit; 0 leaves each alone.
function(rc_unity target batch)
  if(batch GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  endif()
endfunction()
function(rc_library_unity target)
  rc_unity(${target} ${RC_LIB_UNITY_BATCH})
endfunction()

# Adds to OUT the names of the given targets that exist.
function(rc_existing_targets out)
  set(result)
  foreach(t IN LISTS ARGN)
    if(TARGET ${t})
      list(APPEND result ${t})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(rc_folder_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPENDS" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_UNPARSED_ARGUMENTS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${ex})
  endforeach()
  # A folder may add generated sources (scanner, parser) from its own cmake file.
  foreach(folder IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${folder}/generated.cmake)
      include(${CMAKE_SOURCE_DIR}/${folder}/generated.cmake)
    endif()
  endforeach()
  list(APPEND sources ${RC_GENERATED_SOURCES})
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  rc_library_unity(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(RC_GENERATED_INCLUDE_DIRS)
    target_include_directories(${name} PUBLIC ${RC_GENERATED_INCLUDE_DIRS})
  endif()
  rc_existing_targets(deps ${ARG_DEPENDS})
  target_link_libraries(${name} PUBLIC ${deps} Threads::Threads)
endfunction()

function(rc_file_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(sources)
  foreach(f IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${f})
      list(APPEND sources ${CMAKE_SOURCE_DIR}/${f})
    endif()
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  rc_library_unity(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  rc_existing_targets(deps ${ARG_DEPENDS})
  target_link_libraries(${name} PUBLIC ${deps} Threads::Threads)
endfunction()

function(rc_program name main)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${main})
    return()
  endif()
  add_executable(${name} ${CMAKE_SOURCE_DIR}/${main})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  rc_existing_targets(deps ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE ${deps} Threads::Threads)
endfunction()
