# The Debian package: `cpack -G DEB` in the build folder (scripts/package builds, checks and lints it).
# It holds the "game" install component only, under /usr, and depends on the runtime libraries the
# executable and the game library load (dpkg-shlibdeps), not on any -dev package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavrolin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tirvo Studio")
set(CPACK_PACKAGE_CONTACT "Tirvo Studio <games@tirvostudio.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "road-safety learning game for young children")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Kavrolin;game;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KAVROLIN_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game's two Debian fonts are links to these packages' files (KavrolinInstall.cmake).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa, fonts-dejavu-core")
# The game library lives in the package's own folder; dpkg-shlibdeps looks there for it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}")
# CPack puts the summary above this text and indents every line of it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Kavrolin teaches children of about four to eight how to stay safe on the
road, on the family's holiday trip home: Dulbo the mascot checks the car,
shows a motorbike rider's safety gear and plays four mini-games on the way:
sorting the tools and the medicines into their boxes, memory cards with
road signs against the clock, an endless motorbike ride that collects stars
and a bus trip over the town map that carries passengers between its
stops. The game speaks Indonesian, with captions, and plays with the mouse,
a touch screen, the keyboard or a gamepad. Its menu shows tiles that
advertise the maker's other apps.")
include(CPack)
