# Where `cmake --install` puts the game, laid out the way Debian lays out games:
#   PREFIX/games/kavrolin                     the executable
#   PREFIX/lib/games/kavrolin/                 the game library it loads (found through $ORIGIN)
#   PREFIX/share/games/kavrolin/assets/        the asset root (FileUtils looks there from the executable)
#   PREFIX/share/games/kavrolin/NOTICE-fonts   the licences of the fonts the game links to
# The launcher, icons, metainfo, man page and copyright come from desktop/CMakeLists.txt.
set(KAVROLIN_INSTALL_BINDIR games)
set(KAVROLIN_INSTALL_LIBDIR lib/games/kavrolin)
set(KAVROLIN_INSTALL_DATADIR share/games/kavrolin)

function(kavrolin_install_game)
  if(NOT TARGET kavrolin)
    return()
  endif()
  # Relative, so that a game installed under any prefix (or unpacked from the package) finds its library.
  set_target_properties(kavrolin PROPERTIES INSTALL_RPATH "$ORIGIN/../${KAVROLIN_INSTALL_LIBDIR}")
  install(TARGETS kavrolin RUNTIME DESTINATION ${KAVROLIN_INSTALL_BINDIR} COMPONENT game)
  install(TARGETS kavrolin_game LIBRARY DESTINATION ${KAVROLIN_INSTALL_LIBDIR} COMPONENT game
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  if(KAVROLIN_BUILD_ASSETS)
    # The fonts Debian packages are not copied: each is a link to the package's file (the package depends
    # on fonts-comfortaa and fonts-dejavu-core), under the name the game loads.
    file(STRINGS ${PROJECT_SOURCE_DIR}/assets/fonts/fonts.txt _font_lines)
    set(_font_excludes "")
    set(_font_links "")
    foreach(_line IN LISTS _font_lines)
      string(REGEX REPLACE "#.*$" "" _line "${_line}")
      if(_line MATCHES "^[ \t]*([^ \t]+)[ \t]+([^ \t]+)[ \t]+([^ \t]+)[ \t]*$")
        set(_font_file "${CMAKE_MATCH_2}")
        set(_font_name "${CMAKE_MATCH_3}")
        string(REGEX REPLACE "([.+])" "\\\\\\1" _pattern "${_font_name}")
        list(APPEND _font_excludes REGEX "/assets/${_pattern}$" EXCLUDE)
        list(APPEND _font_links "${_font_file}|${KAVROLIN_INSTALL_DATADIR}/assets/${_font_name}")
      endif()
    endforeach()
    # With no font copied, the fonts' notice goes beside the assets only (NOTICE-fonts below).
    install(DIRECTORY ${KAVROLIN_ASSET_ROOT}/ DESTINATION ${KAVROLIN_INSTALL_DATADIR}/assets COMPONENT game
      ${_font_excludes} REGEX "/assets/fonts/NOTICE\\.txt$" EXCLUDE)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/KavrolinFontLink.cmake ${CMAKE_BINARY_DIR}/KavrolinFontLink.cmake
      COPYONLY)
    foreach(_pair IN LISTS _font_links)
      string(REPLACE "|" ";" _pair "${_pair}")
      list(GET _pair 0 _file)
      list(GET _pair 1 _link)
      install(CODE "set(FONT_FILE \"${_file}\")\nset(FONT_LINK \"${_link}\")
include(\"${CMAKE_BINARY_DIR}/KavrolinFontLink.cmake\")" COMPONENT game)
    endforeach()
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/assets/fonts/NOTICE DESTINATION ${KAVROLIN_INSTALL_DATADIR}
    RENAME NOTICE-fonts COMPONENT game)
endfunction()

# `cmake --build BUILD --target uninstall` removes what the last install put down (install_manifest.txt, or
# install_manifest_game.txt after `--component game`) under the prefix that install used (`--prefix P`
# included), and the folders that are left empty by it.
function(kavrolin_add_uninstall)
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DBINARY_DIR=${CMAKE_BINARY_DIR}
      -DGAME_PATH=${KAVROLIN_INSTALL_BINDIR}/kavrolin -P ${PROJECT_SOURCE_DIR}/cmake/KavrolinUninstall.cmake
    COMMENT "Removing the installed game"
    VERBATIM)
endfunction()
