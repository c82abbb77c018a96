# The browser back end (platform/web) and the page around the program.

file(GLOB_RECURSE TQ_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/*.cpp)
# Objects, not an archive: the page calls functions that no C++ code calls,
# and the linker would leave their files out of an archive.
add_library(torquella_web OBJECT ${TQ_WEB_SOURCES})
target_compile_options(torquella_web PRIVATE ${TQ_WARNINGS})
target_link_libraries(torquella_web PUBLIC torquella_platform PRIVATE tq_lib_gl)

set(TQ_WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/platform/web)
set(TQ_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
target_link_options(torquella_web INTERFACE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -fexceptions
  -sFETCH=1 -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  # The page's console and the browser tests call the probes with ccall.
  "-sEXPORTED_RUNTIME_METHODS=['ccall']"
  # The page keeps running after main's frame loop is set up.
  -sEXIT_RUNTIME=0
  "SHELL:--pre-js ${TQ_WEB_DIR}/WebPre.js"
  # The game's data and its font, at the paths the engine looks for them.
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${TQ_WEB_FONT}@${TQ_WEB_FONT}")
set_property(TARGET torquella_web APPEND PROPERTY INTERFACE_LINK_DEPENDS
  ${TQ_WEB_DIR}/WebPre.js)

# The site, in build-web/site: the page, the program's three files, the
# web app manifest with the game's icons, and the service worker that keeps
# them all for playing offline (written last: its version is their hash).
function(tq_web_page target)
  set(site ${CMAKE_BINARY_DIR}/site)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site})
  add_custom_command(OUTPUT ${site}/index.html ${site}/manifest.webmanifest
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND ${CMAKE_COMMAND} -E copy ${TQ_WEB_DIR}/index.html ${site}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${TQ_WEB_DIR}/manifest.webmanifest ${site}/manifest.webmanifest
    DEPENDS ${TQ_WEB_DIR}/index.html ${TQ_WEB_DIR}/manifest.webmanifest)

  # The desktop's icon tool, built for node, draws the same icon.
  add_executable(torquella_web_icons ${PROJECT_SOURCE_DIR}/tools/icontool/main.cpp)
  target_compile_options(torquella_web_icons PRIVATE ${TQ_WARNINGS})
  target_link_libraries(torquella_web_icons PRIVATE torquella_platform)
  # Compiled as it loads: a newer node's fetch takes no file paths.
  target_link_options(torquella_web_icons PRIVATE -fexceptions -sENVIRONMENT=node -sNODERAWFS=1
    -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0)
  set(icons ${CMAKE_BINARY_DIR}/icons)
  add_custom_command(OUTPUT ${site}/icon-192.png ${site}/icon-512.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND node $<TARGET_FILE:torquella_web_icons> ${icons} torquella
    COMMAND ${CMAKE_COMMAND} -E copy ${icons}/hicolor/192x192/apps/torquella.png ${site}/icon-192.png
    COMMAND ${CMAKE_COMMAND} -E copy ${icons}/hicolor/512x512/apps/torquella.png ${site}/icon-512.png
    DEPENDS torquella_web_icons
    COMMENT "Drawing the game's icon for the browser")

  add_custom_command(OUTPUT ${site}/sw.js
    COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${site} -DTEMPLATE=${TQ_WEB_DIR}/sw.js.in -P ${TQ_WEB_DIR}/WebVersion.cmake
    DEPENDS ${target} ${site}/index.html ${site}/manifest.webmanifest ${site}/icon-192.png ${site}/icon-512.png
      ${TQ_WEB_DIR}/sw.js.in ${TQ_WEB_DIR}/WebVersion.cmake
    COMMENT "Writing the service worker of this build")
  add_custom_target(${target}_page ALL DEPENDS ${site}/index.html ${site}/sw.js)
endfunction()
