# Helpers shared by every library of the project.
#
# The libraries and the arrows between them are declared once, in cmake/libraries.cmake, with
# fr_layer(). A library is built by fr_library() from its folders and sees only its own
# folders and those of the libraries it uses: its include root holds links to them and to
# nothing else, so a wrong include fails to compile. Before a library compiles, the layer
# check (cmake/check_layers.cmake) reads its includes and fails the build with a message that
# names the arrow crossed ("fr_core may not include fr_race").

add_library(fr_warnings INTERFACE)
target_compile_options(fr_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
# g++ 12 at -O2 reports string concatenations inside the standard library as overlapping
# copies (GCC bug 105329): a false alarm that no code of ours can avoid.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(fr_warnings INTERFACE -Wno-restrict)
endif()

# fr_layer(NAME [FOLDERS folder...] [FILES file...] [USES library...])
# Declares the library NAME: the folders (paths from the source root) or single files it is
# made of, and the libraries it may use. A file belongs to the library that lists it, else to
# the one whose folder holds it.
function(fr_layer name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;FILES;USES" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY FR_LAYERS ${name})
  set_property(GLOBAL PROPERTY FR_LAYER_${name}_FOLDERS ${ARG_FOLDERS})
  set_property(GLOBAL PROPERTY FR_LAYER_${name}_FILES ${ARG_FILES})
  set_property(GLOBAL PROPERTY FR_LAYER_${name}_USES ${ARG_USES})
endfunction()

# Writes the table of layers for the layer check into the build tree.
function(fr_write_layer_table)
  get_property(layers GLOBAL PROPERTY FR_LAYERS)
  set(text "# Written by cmake/fieldrace.cmake from cmake/libraries.cmake.\nset(FR_LAYERS \"${layers}\")\n")
  foreach(layer ${layers})
    foreach(part FOLDERS FILES USES)
      get_property(value GLOBAL PROPERTY FR_LAYER_${layer}_${part})
      string(APPEND text "set(FR_LAYER_${layer}_${part} \"${value}\")\n")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers.cmake CONTENT "${text}")
endfunction()

# The source and header files of a layer, absolute.
function(fr_layer_files name out)
  get_property(folders GLOBAL PROPERTY FR_LAYER_${name}_FOLDERS)
  get_property(files GLOBAL PROPERTY FR_LAYER_${name}_FILES)
  set(result)
  foreach(folder ${folders})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.hpp)
    list(APPEND result ${found})
  endforeach()
  foreach(file ${files})
    list(APPEND result ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  # Files listed by another layer are that layer's.
  get_property(layers GLOBAL PROPERTY FR_LAYERS)
  foreach(other ${layers})
    if(NOT other STREQUAL name)
      get_property(taken GLOBAL PROPERTY FR_LAYER_${other}_FILES)
      foreach(file ${taken})
        list(REMOVE_ITEM result ${CMAKE_SOURCE_DIR}/${file})
      endforeach()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# fr_library(NAME [INCLUDE_ROOT dir] [DEPS libs...])
# Builds the layer NAME as a static library of its .cpp files, linking the layers it uses
# (publicly: a layer above sees what they see) and DEPS. Its include root exposes its own
# folders; INCLUDE_ROOT replaces it (app/ includes its files by their bare names).
function(fr_library name)
  cmake_parse_arguments(ARG "" "INCLUDE_ROOT" "DEPS" ${ARGN})
  fr_layer_files(${name} files)
  set(sources ${files})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  add_library(${name} STATIC ${sources})
  if(ARG_INCLUDE_ROOT)
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE_ROOT})
  else()
    set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
    get_property(folders GLOBAL PROPERTY FR_LAYER_${name}_FOLDERS)
    foreach(folder ${folders})
      get_filename_component(parent ${root}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      if(NOT EXISTS ${root}/${folder})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
      endif()
    endforeach()
    target_include_directories(${name} PUBLIC ${root})
  endif()
  get_property(uses GLOBAL PROPERTY FR_LAYER_${name}_USES)
  target_link_libraries(${name} PUBLIC ${uses} ${ARG_DEPS} PRIVATE fr_warnings)

  # The layer check runs before the library compiles, again whenever one of its files changes.
  set(stamp ${CMAKE_BINARY_DIR}/layer-checks/${name}.stamp)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -DFR_ROOT=${CMAKE_SOURCE_DIR} -DFR_TABLE=${CMAKE_BINARY_DIR}/layers.cmake
                             -DFR_LIBRARY=${name} -DFR_STAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
                     DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake ${CMAKE_SOURCE_DIR}/cmake/libraries.cmake
                     COMMENT "Layer check of ${name}" VERBATIM)
  add_custom_target(${name}_layers DEPENDS ${stamp})
  add_dependencies(${name} ${name}_layers)
endfunction()

# fr_test(NAME SOURCES... DEPS libs... [LABELS labels]): one GoogleTest executable, its tests
# discovered by CTest.
function(fr_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main fr_warnings)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE FR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(ARG_LABELS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS "${ARG_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
