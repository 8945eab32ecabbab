# Where `cmake --install` puts the game, laid out the way Debian lays out games:
#   PREFIX/games/kavrolin                     the executable
#   PREFIX/lib/games/kavrolin/                 the game library it loads (found through $ORIGIN)
#   PREFIX/share/games/kavrolin/assets/        the asset root (FileUtils looks there from the executable)
#   PREFIX/share/games/kavrolin/NOTICE-fonts   the fonts' licences (also inside the asset root)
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
    install(DIRECTORY ${KAVROLIN_ASSET_ROOT}/ DESTINATION ${KAVROLIN_INSTALL_DATADIR}/assets COMPONENT game)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/assets/fonts/NOTICE DESTINATION ${KAVROLIN_INSTALL_DATADIR}
    RENAME NOTICE-fonts COMPONENT game)
endfunction()

# `cmake --build BUILD --target uninstall` removes what the last install put down (install_manifest.txt)
# and the folders that are left empty by it.
function(kavrolin_add_uninstall)
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
      -DPREFIX=${CMAKE_INSTALL_PREFIX} -P ${PROJECT_SOURCE_DIR}/cmake/KavrolinUninstall.cmake
    COMMENT "Removing the installed game"
    VERBATIM)
endfunction()
