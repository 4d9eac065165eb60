# Helpers shared by every library of the game.
#
# Layering is enforced by include roots: library NAME (folder NAME/) exposes only the
# folder NAME through a private include root of symlinks, so a header of a lower layer
# cannot include a header of a higher one (platform/ including core/ fails to build).

add_library(fr_warnings INTERFACE)
target_compile_options(fr_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
# g++ 12 at -O2 reports string concatenations inside the standard library as overlapping
# copies (GCC bug 105329): a false alarm that no code of ours can avoid.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(fr_warnings INTERFACE -Wno-restrict)
endif()

# fr_library(NAME SOURCES... [DEPS libs...])
function(fr_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${name} ${root}/${name} SYMBOLIC)
  endif()
  add_library(fr_${name} STATIC ${ARG_SOURCES})
  target_include_directories(fr_${name} PUBLIC ${root})
  target_link_libraries(fr_${name} PUBLIC ${ARG_DEPS} PRIVATE fr_warnings)
endfunction()

# fr_test(NAME SOURCES... DEPS libs...) : one GoogleTest executable, tests discovered by CTest.
function(fr_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main fr_warnings)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(ARG_LABELS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS "${ARG_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# The game: every game folder (core/, race/, fields/, ...) builds into one library, fr_game,
# whose include root exposes those folders and no other. The game's components reach each
# other in both directions through their scene-wide instances (the wallet pays the driver's
# unlock bar, the driver pays through the wallet; the coordinator reads the harvester, the
# harvester overtakes the rivals), so the folders cannot be layered among themselves; what
# is enforced is that the game depends on platform/ and never the other way.
function(fr_game_library)
  cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include-roots/game)
  file(MAKE_DIRECTORY ${root})
  set(sources)
  foreach(folder ${ARG_FOLDERS})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  add_library(fr_game STATIC ${sources})
  target_include_directories(fr_game PUBLIC ${root})
  target_link_libraries(fr_game PUBLIC fr_platform PRIVATE fr_warnings)
endfunction()
