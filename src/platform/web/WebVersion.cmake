# Writes the site's service worker (sw.js) from its template, with the list
# of the files it keeps and a version that is a hash of them, so that a new
# build is a new version. Run after every link:
#   cmake -DSITE_DIR=... -DTEMPLATE=.../sw.js.in -P WebVersion.cmake
set(files index.html torquella.js torquella.wasm torquella.data manifest.webmanifest icon-192.png icon-512.png)
set(hashes "")
set(list "")
foreach(f IN LISTS files)
  if(NOT EXISTS ${SITE_DIR}/${f})
    message(FATAL_ERROR "WebVersion: ${SITE_DIR}/${f} is missing")
  endif()
  file(SHA256 ${SITE_DIR}/${f} h)
  string(APPEND hashes "${f}:${h}\n")
  if(list)
    string(APPEND list ", ")
  endif()
  string(APPEND list "'${f}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 TQ_WEB_VERSION)
set(TQ_WEB_FILES "${list}")
configure_file(${TEMPLATE} ${SITE_DIR}/sw.js @ONLY)
