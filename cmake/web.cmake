# The web build with Debian's emscripten (the `web` preset). Included by the top CMakeLists
# before the packages are found.
#
# nlohmann-json and GLM are header-only: the host's copies are seen through a folder of links
# (never the host's whole /usr/include, whose glibc headers would shadow emscripten's own),
# and small package files here make find_package() give targets for them. GoogleTest is
# built from Debian's sources (/usr/src/googletest) without threads.

set(FR_HOST_INCLUDE /usr/include CACHE PATH "Where the host's header-only libraries live")
set(FR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for wasm")
set(FR_NATIVE_DETERMINISM ${CMAKE_SOURCE_DIR}/build/release/tests/determinism_tests
    CACHE FILEPATH "Native determinism_tests whose hashes the wasm run must give")

set(web_packages ${CMAKE_BINARY_DIR}/web-packages)
file(MAKE_DIRECTORY ${web_packages}/include)
foreach(dir nlohmann glm)
  if(NOT EXISTS ${FR_HOST_INCLUDE}/${dir})
    message(FATAL_ERROR "${FR_HOST_INCLUDE}/${dir} is missing: run scripts/deps.sh web")
  endif()
  if(NOT EXISTS ${web_packages}/include/${dir})
    file(CREATE_LINK ${FR_HOST_INCLUDE}/${dir} ${web_packages}/include/${dir} SYMBOLIC)
  endif()
endforeach()

# stb's folder holds nothing but stb headers: it may be an include folder as it is.
if(NOT STB_INCLUDE_DIR AND EXISTS ${FR_HOST_INCLUDE}/stb/stb_image_write.h)
  set(STB_INCLUDE_DIR ${FR_HOST_INCLUDE}/stb CACHE PATH "stb's headers" FORCE)
endif()

# fr_web_header_package(PACKAGE TARGET): a package config that makes TARGET for the linked headers.
function(fr_web_header_package package target)
  set(dir ${web_packages}/${package})
  file(WRITE ${dir}/${package}Config.cmake
       "if(NOT TARGET ${target})\n"
       "  add_library(${target} INTERFACE IMPORTED GLOBAL)\n"
       "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${web_packages}/include\")\n"
       "  set_target_properties(${target} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES \"${web_packages}/include\")\n"
       "endif()\n")
  file(WRITE ${dir}/${package}ConfigVersion.cmake
       "set(PACKAGE_VERSION 3.99)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
  set(${package}_DIR ${dir} CACHE PATH "" FORCE)
endfunction()
fr_web_header_package(nlohmann_json nlohmann_json::nlohmann_json)
fr_web_header_package(glm glm::glm)

if(FR_TESTS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${FR_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  file(WRITE ${web_packages}/GTest/GTestConfig.cmake "# GTest::gtest and GTest::gtest_main come from cmake/web.cmake\n")
  set(GTest_DIR ${web_packages}/GTest CACHE PATH "" FORCE)
endif()

# Unit tests run as wasm under node; node's fetch would take the place of the file reads.
if(CMAKE_CROSSCOMPILING_EMULATOR AND NOT CMAKE_CROSSCOMPILING_EMULATOR MATCHES "no-experimental-fetch")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CROSSCOMPILING_EMULATOR};--no-experimental-fetch"
      CACHE STRING "Runs the wasm tests" FORCE)
endif()
