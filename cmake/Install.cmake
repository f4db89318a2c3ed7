# What `cmake --install` puts where, and the Debian package (cpack -G DEB). The executable finds its assets at
# <prefix>/share/family-errands beside it, so the installed tree works from any prefix.
include(GNUInstallDirs)
set(ERRANDS_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/family-errands)
set(ERRANDS_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/family-errands)
# Debian's fonts-dejavu-core: the HUD's font travels with the game, with its licence.
set(ERRANDS_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(ERRANDS_FONT_LICENSE /usr/share/doc/fonts-dejavu-core/copyright)

install(TARGETS errands RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${ERRANDS_SHARE_DIR})
install(FILES ${ERRANDS_FONT_FILE} DESTINATION ${ERRANDS_SHARE_DIR}/fonts)
install(FILES ${ERRANDS_FONT_LICENSE} DESTINATION ${ERRANDS_SHARE_DIR}/fonts RENAME DejaVuSans-LICENSE)
install(FILES ${PROJECT_SOURCE_DIR}/data/org.familyerrands.FamilyErrands.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/org.familyerrands.FamilyErrands.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/errands.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES DESTINATION ${ERRANDS_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${ERRANDS_DOC_DIR} RENAME copyright)

set(CPACK_PACKAGE_NAME family-errands)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Family Errands developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D life simulation: a mother's day of errands in a small town")
set(CPACK_PACKAGE_DESCRIPTION "Ten errands in a small town, some against the clock: breakfast, the market, the \
ATM, the car. Played with the keyboard and mouse, a game controller or touch.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Family Errands developers <maintainers@family-errands.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps names the libraries the executable links (SDL2, Bullet, SQLite, OpenGL, the C++ runtime); Mesa's
# drivers are what draws without a vendor's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
