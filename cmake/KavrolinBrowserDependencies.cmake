# The browser build's libraries: built for WebAssembly by scripts/web-deps
# into one prefix (KAVROLIN_WEB_DEPS), found there and nowhere else.
set(KAVROLIN_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web/deps/prefix" CACHE PATH "Prefix of the libraries built for the browser")
if(NOT EXISTS "${KAVROLIN_WEB_DEPS}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "No browser libraries in ${KAVROLIN_WEB_DEPS}: run scripts/web-deps first")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${KAVROLIN_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${KAVROLIN_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${KAVROLIN_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)
# Ours, not the empty shell emscripten's sysroot has for its downloaded port.
find_package(SDL2 REQUIRED CONFIG PATHS "${KAVROLIN_WEB_DEPS}/lib/cmake/SDL2" NO_DEFAULT_PATH)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)
target_include_directories(PkgConfig::SDL2 INTERFACE "${KAVROLIN_WEB_DEPS}/include/SDL2")
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng zlib)
# SDL's satellites install CMake packages, not pkg-config files, when built
# statically; they go by the names the engine links on the desktop.
# SDL_image decodes JPEG with its built-in stb reader here, yet its package
# file asks for libjpeg all the same: nothing of it is linked.
add_library(JPEG::JPEG INTERFACE IMPORTED)
find_package(PNG REQUIRED)
foreach(_lib image ttf mixer)
  string(TOUPPER ${_lib} _upper)
  find_package(SDL2_${_lib} REQUIRED CONFIG PATHS "${KAVROLIN_WEB_DEPS}/lib/cmake/SDL2_${_lib}" NO_DEFAULT_PATH)
  add_library(PkgConfig::SDL2_${_upper} INTERFACE IMPORTED)
  target_link_libraries(PkgConfig::SDL2_${_upper} INTERFACE SDL2_${_lib}::SDL2_${_lib}-static)
  target_include_directories(PkgConfig::SDL2_${_upper} INTERFACE "${KAVROLIN_WEB_DEPS}/include/SDL2")
endforeach()
# SDL_mixer reads Ogg Vorbis with libvorbisfile, linked in whole here.
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE PkgConfig::VORBIS)

# Threads are kept: every object is built for shared memory (-pthread), the
# libraries above too.
add_compile_options(-pthread)
add_link_options(-pthread)
if(NOT TARGET Threads::Threads)
  add_library(Threads::Threads INTERFACE IMPORTED)
endif()

# RapidJSON is headers only: scripts/web-deps copies Debian's into the prefix.
add_library(RapidJSON::RapidJSON INTERFACE IMPORTED)
set_target_properties(RapidJSON::RapidJSON PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${KAVROLIN_WEB_DEPS}/include")
