# The Debian packages `cpack -G DEB` makes from a build folder: one a
# component of the install rules, the programs' own (the default component)
# as dravik13_VERSION-RELEASE_ARCH.deb. Run-time dependencies are worked out
# from the binaries by dpkg-shlibdeps. Desktop, icon, picture-type and manual
# caches are brought up to date by the triggers of the packages that own them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dravik13)
set(CPACK_PACKAGE_VENDOR "Dravik 13")
set(CPACK_PACKAGE_CONTACT "Dravik 13 developers <dravik13@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen editor for small 256-colour pictures")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Dravik 13 paints pictures of up to 40 by 40 pixels, such as sprites and tiles,
in 256 colours, on an enlarged grid with a palette of all 256 entries, seven
tools and six whole-picture commands, and turns them into PNG files and back.
It runs on a virtual PC of its own, in a window or headless for scripts. The
package also holds gfxview, a viewer for BMP, PCX, GIF and PNG pictures, and
gfxdemo, the graphics library scene by scene.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
get_cmake_property(CPACK_COMPONENTS_ALL COMPONENTS)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DRAVIK13_PACKAGE_RECOMMENDS "hicolor-icon-theme")
set(CPACK_DEBIAN_DRAVIK13_PACKAGE_NAME dravik13)

include(CPack)
