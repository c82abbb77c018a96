# The engine's libraries for the browser build. Bullet, Dear ImGui and the
# picture decoders (libpng with zlib, libjpeg-turbo) have no WebAssembly
# builds in Debian: they are compiled here, once, from the sources of their
# Debian source packages (tools/web.sh unpacks them into one folder), and
# only the parts the engine uses. nlohmann-json and stb are headers of
# Debian's packages; GL is the browser's WebGL 2.

set(TQ_WEB_SOURCES "" CACHE PATH "Folder of the unpacked Debian source packages (tools/web.sh)")
foreach(package bullet imgui zlib libpng1.6 libjpeg-turbo)
  if(NOT IS_DIRECTORY "${TQ_WEB_SOURCES}/${package}")
    message(FATAL_ERROR "No sources of ${package} in TQ_WEB_SOURCES (${TQ_WEB_SOURCES}); build with tools/web.sh")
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
set(bullet ${TQ_WEB_SOURCES}/bullet/src)
file(GLOB_RECURSE TQ_WEB_BULLET_SOURCES
  ${bullet}/LinearMath/*.cpp ${bullet}/BulletCollision/*.cpp ${bullet}/BulletDynamics/*.cpp)
list(FILTER TQ_WEB_BULLET_SOURCES EXCLUDE REGEX
  "/(Gimpact|Featherstone|MLCPSolvers|Vehicle|Character|TaskScheduler)/|Mt[.]cpp$|/btBatchedConstraints[.]cpp$")
add_library(tq_lib_bullet STATIC ${TQ_WEB_BULLET_SOURCES})
target_include_directories(tq_lib_bullet SYSTEM PUBLIC ${bullet})
target_compile_options(tq_lib_bullet PRIVATE -w)
# Bullet builds as a few large units (it ships such files itself).
set_target_properties(tq_lib_bullet PROPERTIES UNITY_BUILD_BATCH_SIZE 24)

set(imgui ${TQ_WEB_SOURCES}/imgui)
add_library(tq_lib_imgui STATIC
  ${imgui}/imgui.cpp ${imgui}/imgui_draw.cpp ${imgui}/imgui_tables.cpp ${imgui}/imgui_widgets.cpp
  ${imgui}/backends/imgui_impl_opengl3.cpp)
target_compile_definitions(tq_lib_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_include_directories(tq_lib_imgui SYSTEM PUBLIC ${imgui} ${imgui}/backends)
target_compile_options(tq_lib_imgui PRIVATE -w)

# The pictures: PNG (libpng on zlib; its reading half is what the engine
# uses, the writing half only links) and JPEG (libjpeg-turbo's
# decompressor, without SIMD).
set(zlib ${TQ_WEB_SOURCES}/zlib)
add_library(tq_lib_zlib STATIC
  ${zlib}/adler32.c ${zlib}/crc32.c ${zlib}/deflate.c ${zlib}/inflate.c ${zlib}/inffast.c ${zlib}/inftrees.c
  ${zlib}/trees.c ${zlib}/zutil.c)
target_include_directories(tq_lib_zlib SYSTEM PUBLIC ${zlib})
target_compile_options(tq_lib_zlib PRIVATE -w)

set(png ${TQ_WEB_SOURCES}/libpng1.6)
set(TQ_WEB_PNG_CONFIG ${CMAKE_BINARY_DIR}/png-config)
configure_file(${png}/scripts/pnglibconf.h.prebuilt ${TQ_WEB_PNG_CONFIG}/pnglibconf.h COPYONLY)
add_library(tq_lib_png STATIC
  ${png}/png.c ${png}/pngerror.c ${png}/pngget.c ${png}/pngmem.c ${png}/pngread.c ${png}/pngrio.c
  ${png}/pngrtran.c ${png}/pngrutil.c ${png}/pngset.c ${png}/pngtrans.c ${png}/pngwio.c ${png}/pngwrite.c
  ${png}/pngwtran.c ${png}/pngwutil.c)
target_include_directories(tq_lib_png SYSTEM PUBLIC ${png} ${TQ_WEB_PNG_CONFIG})
target_compile_definitions(tq_lib_png PRIVATE PNG_ARM_NEON_OPT=0 PNG_INTEL_SSE_OPT=0)
target_compile_options(tq_lib_png PRIVATE -w)
target_link_libraries(tq_lib_png PUBLIC tq_lib_zlib)

set(jpeg ${TQ_WEB_SOURCES}/libjpeg-turbo)
set(TQ_WEB_JPEG_CONFIG ${CMAKE_BINARY_DIR}/jpeg-config)
block()
  file(STRINGS ${jpeg}/CMakeLists.txt version REGEX "^set\\(VERSION ")
  string(REGEX REPLACE ".*VERSION ([0-9.]+).*" "\\1" VERSION "${version}")
  string(REPLACE "." ";" parts ${VERSION})
  list(GET parts 0 major)
  list(GET parts 1 minor)
  list(GET parts 2 patch)
  math(EXPR LIBJPEG_TURBO_VERSION_NUMBER "${major} * 1000000 + ${minor} * 1000 + ${patch}")
  set(JPEG_LIB_VERSION 62)
  set(BITS_IN_JSAMPLE 8)
  set(D_ARITH_CODING_SUPPORTED 1)
  set(MEM_SRCDST_SUPPORTED 1)
  set(BUILD "torquella")
  set(INLINE "inline __attribute__((always_inline))")
  set(THREAD_LOCAL "")
  set(CMAKE_PROJECT_NAME libjpeg-turbo)
  set(SIZE_T 4)
  set(HAVE_BUILTIN_CTZL 1)
  set(COPYRIGHT_YEAR "1991-2023")
  configure_file(${jpeg}/jconfig.h.in ${TQ_WEB_JPEG_CONFIG}/jconfig.h)
  configure_file(${jpeg}/jconfigint.h.in ${TQ_WEB_JPEG_CONFIG}/jconfigint.h)
  configure_file(${jpeg}/jversion.h.in ${TQ_WEB_JPEG_CONFIG}/jversion.h)
endblock()
set(TQ_WEB_JPEG_SOURCES jcomapi jdapimin jdapistd jdarith jaricom jdatasrc jdcoefct jdcolor jddctmgr jdhuff jdicc
  jdinput jdmainct jdmarker jdmaster jdmerge jdphuff jdpostct jdsample jdtrans jerror jidctflt jidctfst jidctint
  jidctred jquant1 jquant2 jutils jmemmgr jmemnobs jsimd_none)
list(TRANSFORM TQ_WEB_JPEG_SOURCES PREPEND ${jpeg}/)
list(TRANSFORM TQ_WEB_JPEG_SOURCES APPEND .c)
add_library(tq_lib_jpeg STATIC ${TQ_WEB_JPEG_SOURCES})
target_include_directories(tq_lib_jpeg SYSTEM PUBLIC ${jpeg} ${TQ_WEB_JPEG_CONFIG})
target_compile_options(tq_lib_jpeg PRIVATE -w)

# C sources with file-local helpers of the same names: one unit each.
set_target_properties(tq_lib_zlib tq_lib_png tq_lib_jpeg PROPERTIES UNITY_BUILD OFF)

add_library(tq_lib_pictures INTERFACE)
target_link_libraries(tq_lib_pictures INTERFACE tq_lib_png tq_lib_jpeg)

# Our own targets: exceptions are caught (bad files, a routine that throws)
# with the JavaScript-based handling that the package's prebuilt libraries
# are built for; clang 14 warns about the experimental coroutine header
# that this libc++ has instead of <coroutine>.
list(APPEND TQ_WARNINGS -fexceptions -Wno-deprecated-experimental-coroutine)
