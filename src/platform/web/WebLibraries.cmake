# The engine's libraries for the browser build. Bullet and Dear ImGui have
# no WebAssembly builds in Debian: they are compiled here, once, from the
# sources of their Debian source packages (tools/web.sh unpacks them), and
# only the parts the engine uses. nlohmann-json and stb are headers of
# Debian's packages; GL is the browser's WebGL 2.

set(TQ_WEB_BULLET_SOURCE "" CACHE PATH "Bullet's source tree (Debian source package bullet)")
set(TQ_WEB_IMGUI_SOURCE "" CACHE PATH "Dear ImGui's source tree (Debian source package imgui)")
foreach(dir TQ_WEB_BULLET_SOURCE TQ_WEB_IMGUI_SOURCE)
  if(NOT IS_DIRECTORY "${${dir}}")
    message(FATAL_ERROR "${dir} is not set to a source tree; build with tools/web.sh")
  endif()
endforeach()

# The host's headers are seen only through folders of their own: the rest of
# /usr/include belongs to the host's C library.
set(TQ_WEB_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${TQ_WEB_HOST_HEADERS})
file(CREATE_LINK /usr/include/nlohmann ${TQ_WEB_HOST_HEADERS}/nlohmann SYMBOLIC)
add_library(tq_lib_json INTERFACE)
target_include_directories(tq_lib_json SYSTEM INTERFACE ${TQ_WEB_HOST_HEADERS})
add_library(tq_lib_stb INTERFACE)
target_include_directories(tq_lib_stb SYSTEM INTERFACE /usr/include/stb)
add_library(tq_lib_gl INTERFACE)

# Rigid bodies, colliders and ray casts: the single-threaded world only.
set(bullet ${TQ_WEB_BULLET_SOURCE}/src)
file(GLOB_RECURSE TQ_WEB_BULLET_SOURCES
  ${bullet}/LinearMath/*.cpp ${bullet}/BulletCollision/*.cpp ${bullet}/BulletDynamics/*.cpp)
list(FILTER TQ_WEB_BULLET_SOURCES EXCLUDE REGEX
  "/(Gimpact|Featherstone|MLCPSolvers|Vehicle|Character|TaskScheduler)/|Mt[.]cpp$|/btBatchedConstraints[.]cpp$")
add_library(tq_lib_bullet STATIC ${TQ_WEB_BULLET_SOURCES})
target_include_directories(tq_lib_bullet SYSTEM PUBLIC ${bullet})
target_compile_options(tq_lib_bullet PRIVATE -w)

set(imgui ${TQ_WEB_IMGUI_SOURCE})
add_library(tq_lib_imgui STATIC
  ${imgui}/imgui.cpp ${imgui}/imgui_draw.cpp ${imgui}/imgui_tables.cpp ${imgui}/imgui_widgets.cpp
  ${imgui}/backends/imgui_impl_opengl3.cpp)
target_compile_definitions(tq_lib_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_include_directories(tq_lib_imgui SYSTEM PUBLIC ${imgui} ${imgui}/backends)
target_compile_options(tq_lib_imgui PRIVATE -w)

# Our own targets: exceptions are caught (bad files, a routine that throws)
# with the JavaScript-based handling that the package's prebuilt libraries
# are built for; clang 14 warns about the experimental coroutine header
# that this libc++ has instead of <coroutine>.
list(APPEND TQ_WARNINGS -fexceptions -Wno-deprecated-experimental-coroutine)
