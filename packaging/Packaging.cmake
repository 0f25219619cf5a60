# Installation and the Debian package. Not part of the normal build: the package is made on
# request, in the build folder, with
#     cpack --config CPackConfig.cmake        (or: cmake --build build --target package)
# and the test command builds and checks it (scripts/test-package.sh).
include(GNUInstallDirs)

install(TARGETS velbrano RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The template year file, copied into each user's working folder at the first start.
install(FILES ${CMAKE_BINARY_DIR}/dbVelbrano.mdb DESTINATION ${CMAKE_INSTALL_DATADIR}/velbrano)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/velbrano.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/velbrano-48.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME velbrano.png)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/velbrano-128.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME velbrano.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velbrano)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velbrano")
set(CPACK_PACKAGE_CONTACT "Velbrano <velbrano@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Pagamenti e incassi ricorrenti dell'ufficio ragioneria di un ente locale")
set(CPACK_PACKAGE_DESCRIPTION
    "Gruppi di righe di pagamento e di incasso tenuti in un file per anno, controllati sulla\n\
contabilità dell'ente e trasformati in mandati e reversali.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The build keeps its debugging symbols; the package does not need them.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the program links against are computed by dpkg-shlibdeps; what it loads at run
# time (the SQL drivers, the display plugins) and the fonts of the report are listed here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, fonts-dejavu-core, fonts-liberation2")
# The host buttons of the parameters window list the computers that avahi-browse finds.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "avahi-utils")
include(CPack)
