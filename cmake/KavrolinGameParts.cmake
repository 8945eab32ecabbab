# The game library is built from one static library per folder (its part),
# each with its sources listed and its links declared: a folder may use only
# what it links. The shared kavrolin_game takes every part whole, so each
# exported bridge function and host callback stays in it.
#
# kavrolin_game_part(name SOURCES a.cpp b.cpp LINKS other_part pw_engine)
#
# Where the toolchain allows it (no sanitizer runtime to resolve at load
# time, shared objects at all: not in a browser), each part is also linked alone into a small shared object with
# --no-undefined (target <name>_links): a part that calls into a part it does
# not link, such as a service reaching up into a screen, fails to build there.
function(kavrolin_game_part name)
  cmake_parse_arguments(P "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${P_SOURCES})
  target_link_libraries(${name} PUBLIC ${P_LINKS})
  kavrolin_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY KAVROLIN_GAME_PARTS ${name})
  if(NOT KAVROLIN_SANITIZE AND NOT EMSCRIPTEN)
    add_library(${name}_links SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(${name}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
    target_link_options(${name}_links PRIVATE LINKER:--no-undefined)
  endif()
endfunction()
