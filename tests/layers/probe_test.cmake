# The layer check's test (cmake -P, run by CTest): the probe, a file of core/ that includes
# race/, must fail fr_core's layer check with a message that names the arrow, and must not
# compile against fr_core's include root; the same file in race/ passes the check.
#   cmake -DFR_ROOT=... -DFR_TABLE=.../layers.cmake -DFR_CXX=g++ -DFR_ROOTS=.../include-roots -P probe_test.cmake

set(probe ${FR_ROOT}/tests/layers/probe.cpp)
function(check library as out_result out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DFR_ROOT=${FR_ROOT} -DFR_TABLE=${FR_TABLE} -DFR_LIBRARY=${library}
                          -DFR_PROBE=${probe} -DFR_PROBE_AS=${as} -P ${FR_ROOT}/cmake/check_layers.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_text} "${output}" PARENT_SCOPE)
endfunction()

check(fr_core core/probe.cpp result text)
message("fr_core's layer check with the probe:\n${text}")
if(result EQUAL 0)
  message(FATAL_ERROR "the layer check let core/ include race/")
endif()
string(FIND "${text}" "core/probe.cpp: \"race/loader.hpp\" belongs to fr_race: the arrow fr_core -> fr_race is not in the graph" at)
if(at LESS 0)
  message(FATAL_ERROR "the layer check's message does not name the arrow fr_core -> fr_race")
endif()

check(fr_race race/probe.cpp result text)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the same include in race/ should pass:\n${text}")
endif()

execute_process(COMMAND ${FR_CXX} -std=c++20 -fsyntax-only -I${FR_ROOTS}/fr_core ${probe}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("the compiler with fr_core's include root:\n${output}")
if(result EQUAL 0 OR NOT output MATCHES "race/loader.hpp")
  message(FATAL_ERROR "the probe compiled against fr_core's include root")
endif()
message("the probe fails to build in core/, naming the arrow fr_core -> fr_race")
