# Writes the service worker of the web build: sw.js from TEMPLATE, with the list of FILES
# it keeps (paths in SITE) and a build digest made of their contents.
#   cmake -DSITE=... -DTEMPLATE=... -DFILES="a;b" -P web_worker.cmake
set(digests "")
set(quoted "'./'")
foreach(file ${FILES})
  if(NOT EXISTS ${SITE}/${file})
    message(FATAL_ERROR "web_worker.cmake: ${SITE}/${file} is missing")
  endif()
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${file}:${digest}\n")
  string(APPEND quoted ", '${file}'")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING "${build}" 0 16 FIELDRACE_BUILD)
set(FIELDRACE_FILES "${quoted}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
