# The Debian package, made by CPack (scripts/package): the installed tree with the program, its
# private library, the desktop files and icons, and the Debian documentation files. Depends comes
# from the binaries (dpkg-shlibdeps) plus what the program loads at run time without linking it:
# the QML modules, the Qt platform and image plugins, and the GStreamer plugins that decode the
# stations' streams. The typefaces are embedded, so no font package is needed.
include(GNUInstallDirs)

set(BRIZOLET_DEB_MAINTAINER "Brizolet developers <dev@brizolet.app>")

# Debian wants a copyright file and a compressed changelog in the package's documentation folder.
set(debian_doc ${CMAKE_INSTALL_DATADIR}/doc/brizolet)
# The package has no Debian revision of its own (a native package), so the changelog is
# "changelog". The manual page is Greek, as the program is.
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
set(manual ${CMAKE_BINARY_DIR}/packaging/brizolet.1)
file(READ ${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in changelog_text)
string(CONFIGURE "${changelog_text}" changelog_text @ONLY)
file(WRITE ${changelog} "${changelog_text}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/brizolet.1 ${manual} COPYONLY)
find_program(GZIP gzip REQUIRED)
# -n: no name or time stamp, so the same text makes the same bytes.
execute_process(COMMAND ${GZIP} -9nf ${changelog} ${manual} COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${changelog}.gz ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${debian_doc})
install(FILES ${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/el/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brizolet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${BRIZOLET_DEB_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRIZOLET_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${BRIZOLET_CURATED_HOST}/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Greek internet radio player")
# CPack puts the summary above this as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Μπουλάκι plays Greek radio stations from the internet: a curated list and
every Greek station of the Radio Browser directory, searchable by name,
frequency or city, with favorites, custom stations, a sleep timer and
transfer of favorites by file or QR code.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program's own library, found by its run path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/src/app)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins, \
qml6-module-qtquick, qml6-module-qtquick-templates, qml6-module-qtquick-controls, \
qml6-module-qtquick-shapes, qml6-module-qtquick-window, qml6-module-qtquick-layouts, \
qml6-module-qtquick-dialogs, qml6-module-qt-labs-platform, qml6-module-qtcore, qml6-module-qtqml, \
qml6-module-qtqml-workerscript, qml6-module-qt5compat-graphicaleffects, qml6-module-qtmultimedia, \
gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, \
gstreamer1.0-plugins-ugly, gstreamer1.0-libav")
include(CPack)
