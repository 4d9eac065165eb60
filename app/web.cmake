# The browser build: fieldrace.js + fieldrace.wasm + fieldrace.data next to the page of
# web/ in build/web/site (docs/WEB.md). The .js is emitted with our own page: emscripten
# 3.1.6 crashes minifying an emitted .html at -O1 and above.

fr_library(fr_web_app INCLUDE_ROOT ${CMAKE_CURRENT_SOURCE_DIR})

set(site ${CMAKE_BINARY_DIR}/site)

# The preloaded data, laid out as assets/ is (the root of the virtual file system is the
# assets folder): the build list, the scene catalogue, every scene and template file (whole folders, so that a
# new scene needs no edit here) and the fonts, already cut down to the characters the game
# shows. A file added to or removed from these folders re-runs the configure step.
set(assets ${CMAKE_SOURCE_DIR}/assets)
file(GLOB data_files CONFIGURE_DEPENDS ${assets}/scenes/*.json ${assets}/templates/*.json)
set(fonts ${assets}/fonts/DejaVuSans.ttf ${assets}/fonts/DejaVuSans-Bold.ttf)
list(APPEND data_files ${assets}/build_list.json ${assets}/scene_catalogue.txt ${fonts})
# SHELL: keeps each pair whole (link options are de-duplicated one by one).
set(preload "SHELL:--preload-file ${assets}/build_list.json@/build_list.json"
            "SHELL:--preload-file ${assets}/scene_catalogue.txt@/scene_catalogue.txt"
            "SHELL:--preload-file ${assets}/scenes@/scenes" "SHELL:--preload-file ${assets}/templates@/templates")
foreach(font ${fonts})
  get_filename_component(name ${font} NAME)
  list(APPEND preload "SHELL:--preload-file ${font}@/fonts/${name}")
endforeach()

add_executable(fieldrace web_main.cpp)
target_link_libraries(fieldrace PRIVATE fr_web_app fr_warnings)
set_target_properties(fieldrace PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} LINK_DEPENDS "${data_files}")
target_link_options(fieldrace PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
  ${preload})

# The page of our own, the web app's manifest and icons.
set(page_files index.html fieldrace.css manifest.webmanifest icons/icon-192.png icons/icon-512.png
               icons/icon-maskable-512.png icons/apple-touch-icon.png icons/favicon-32.png)
set(page_outputs)
foreach(file ${page_files})
  add_custom_command(OUTPUT ${site}/${file}
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${file} ${site}/${file}
                     DEPENDS ${CMAKE_SOURCE_DIR}/web/${file} VERBATIM)
  list(APPEND page_outputs ${site}/${file})
endforeach()

# The service worker, written after every build with the digest of the files it keeps, so
# that a new build replaces the cache of the one before (docs/WEB.md).
set(worker_files index.html fieldrace.css fieldrace.js fieldrace.wasm fieldrace.data ${page_files})
list(REMOVE_DUPLICATES worker_files)
add_custom_command(OUTPUT ${site}/sw.js
                   COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js.in
                           "-DFILES=${worker_files}" -P ${CMAKE_CURRENT_SOURCE_DIR}/web_worker.cmake
                   DEPENDS fieldrace ${page_outputs} ${CMAKE_SOURCE_DIR}/web/sw.js.in
                           ${CMAKE_CURRENT_SOURCE_DIR}/web_worker.cmake VERBATIM)
add_custom_target(fr_web_page ALL DEPENDS ${page_outputs} ${site}/sw.js)
