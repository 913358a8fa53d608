# The information dictionary of the main bundle, with the values of this build's packaging.
set(VISTRELS_BUNDLE_IDENTIFIER "com.quillon.vistrels" CACHE STRING "Bundle identifier")
set(VISTRELS_BUILD_NUMBER "1" CACHE STRING "Build number (CFBundleVersion)")
set(VISTRELS_UPDATE_FEED
    "${VISTRELS_WEBSITE_URL}/applications/${VISTRELS_BUNDLE_IDENTIFIER}/releases/appcast.xml"
    CACHE STRING "Address of the release update feed")
set(VISTRELS_UPDATE_CHANNEL "releases" CACHE STRING "Update channel: releases or betas")

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/Info.plist.in ${VISTRELS_RESOURCE_DIR}/Info.plist @ONLY)
install(FILES ${VISTRELS_RESOURCE_DIR}/Info.plist DESTINATION ${VISTRELS_INSTALL_RESOURCE_DIR})
