# Runs at install time (install(CODE) in KavrolinInstall.cmake), once per game font, with
#   FONT_FILE  the font's file from its Debian package, e.g. /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
#   FONT_LINK  where the game loads it, under the prefix, e.g. share/games/kavrolin/assets/fonts/Dimbo.ttf
# The game's copy of a Debian font is a link to the packaged file, not a second copy of it. Under /usr (the
# package, or an install there) the link is relative, as Debian links inside one top folder are; under any
# other prefix it names the font's own absolute path.
if(CPACK_PACKAGING_INSTALL_PREFIX)
  set(_system_prefix "${CPACK_PACKAGING_INSTALL_PREFIX}")
else()
  set(_system_prefix "${CMAKE_INSTALL_PREFIX}")
endif()
set(_link "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${FONT_LINK}")
if(_system_prefix STREQUAL "/usr")
  get_filename_component(_folder "/usr/${FONT_LINK}" DIRECTORY)
  file(RELATIVE_PATH _target "${_folder}" "${FONT_FILE}")
else()
  set(_target "${FONT_FILE}")
endif()
get_filename_component(_link_folder "${_link}" DIRECTORY)
file(MAKE_DIRECTORY "${_link_folder}")
file(REMOVE "${_link}")
file(CREATE_LINK "${_target}" "${_link}" SYMBOLIC)
message(STATUS "Installing: ${_link} -> ${_target}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_link}")
