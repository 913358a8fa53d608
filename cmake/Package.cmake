# The Debian package of the installed tree: `cpack --config <build>/CPackConfig.cmake`. It installs
# under /usr, where every desktop's file manager reaches the thumbnailer (GNOME's runs thumbnailers
# in a sandbox that maps only system folders such as /usr), and dpkg's triggers bring the system's
# MIME, desktop-file and icon caches up to date when it is installed or removed.
set(VISTRELS_PACKAGE_MAINTAINER "Vistrels maintainers <maintainers@quillon.example>"
    CACHE STRING "The Debian package's Maintainer field")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vistrels)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Frame-line overlay designer for photographers")
set(CPACK_PACKAGE_DESCRIPTION "Designs frame-line overlays: pictures of a chosen pixel size that \
show where nested aspect-ratio frames, with their grids, fall. Includes the file managers' \
thumbnailer for overlay documents.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VISTRELS_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VISTRELS_WEBSITE_URL}")
# The libraries the programs link (dpkg-shlibdeps), and the Qt plugins that no linked library
# brings: the TIFF writer of the export.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins")
set(CPACK_STRIP_FILES ON)
include(CPack)
