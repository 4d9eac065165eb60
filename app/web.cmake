# The browser build: fieldrace.js + fieldrace.wasm + fieldrace.data next to the page of
# web/ in build/web/site (docs/WEB.md). The .js is emitted with our own page: emscripten
# 3.1.6 crashes minifying an emitted .html at -O1 and above.

add_library(fr_app STATIC game_types.cpp options.cpp demo.cpp demo_components.cpp script.cpp field_tap.cpp)
target_include_directories(fr_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(fr_app PUBLIC fr_game fr_platform PRIVATE fr_warnings)

set(site ${CMAKE_BINARY_DIR}/site)
set(data ${CMAKE_BINARY_DIR}/web-data)

# The fonts: the copies in assets/fonts, already cut down to the characters the game uses.
set(font_outputs)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  add_custom_command(OUTPUT ${data}/fonts/${font}
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/fonts/${font} ${data}/fonts/${font}
                     DEPENDS ${CMAKE_SOURCE_DIR}/assets/fonts/${font} VERBATIM)
  list(APPEND font_outputs ${data}/fonts/${font})
endforeach()
add_custom_target(fr_web_data DEPENDS ${font_outputs})

add_executable(fieldrace web_main.cpp web_input.cpp)
target_link_libraries(fieldrace PRIVATE fr_app fr_warnings)
add_dependencies(fieldrace fr_web_data)
set_target_properties(fieldrace PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} LINK_DEPENDS "${font_outputs}")
target_link_options(fieldrace PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
  --preload-file ${data}@/)

# The page of our own.
set(page_files index.html fieldrace.css)
set(page_outputs)
foreach(file ${page_files})
  add_custom_command(OUTPUT ${site}/${file}
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${file} ${site}/${file}
                     DEPENDS ${CMAKE_SOURCE_DIR}/web/${file} VERBATIM)
  list(APPEND page_outputs ${site}/${file})
endforeach()
add_custom_target(fr_web_page ALL DEPENDS ${page_outputs})
