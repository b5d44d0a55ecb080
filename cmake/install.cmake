# `cmake --install build --prefix P`: the program in bin/, the content, a desktop entry
# and the icon under share/; `cpack` in the build folder makes a .deb of the same.
install(TARGETS parade RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY content/ DESTINATION ${PARADE_DATA_DIR}/content PATTERN "README.md" EXCLUDE)
install(FILES packaging/present-parade.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Drawn by the game: `parade icon --out packaging/present-parade.png`.
install(FILES packaging/present-parade.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME present-parade)
set(CPACK_PACKAGE_VENDOR "Present Parade")
set(CPACK_PACKAGE_CONTACT "Present Parade <parade@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the program links (SDL2, SDL2_ttf, Bullet) come from dpkg-shlibdeps;
# SDL opens GL and EGL at run time, and the interface's font is found through fontconfig.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libfontconfig1, libgl1, libegl1, libgles2")
# Mesa draws where no GPU driver is installed (and under the offscreen driver).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
