# What `cmake --install` puts under the prefix: the programs meant for users,
# their data beside them (found from the program's own place, so a moved
# prefix works), and what a desktop needs: the menu entry, the icon, the
# picture type and the manual pages. Test programs and demos stay out.
include(GNUInstallDirs)

set(D13_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/dravik13")
# The programs look for their data at this path from their own folder.
file(RELATIVE_PATH D13_DATA_FROM_PROGRAM "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${D13_INSTALL_DATA_DIR}")
target_compile_definitions(d13_launcher PRIVATE D13_DATA_FROM_PROGRAM="${D13_DATA_FROM_PROGRAM}")

install(TARGETS dravik13 gfxview gfxdemo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# Drive C: holds the help text and, beside it, the sample palettes.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/drive_c" DESTINATION "${D13_INSTALL_DATA_DIR}")

install(FILES "${PROJECT_SOURCE_DIR}/data/dravik13.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/icons/hicolor"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${PROJECT_SOURCE_DIR}/data/dravik13-mime.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" RENAME dravik13.xml)

# Manual pages, compressed as Debian keeps them (-n: no time stamp, so the
# package is the same from build to build).
set(man_pages "")
foreach(page dravik13.1 gfxview.1 gfxdemo.1)
  set(compressed "${PROJECT_BINARY_DIR}/man/${page}.gz")
  add_custom_command(
    OUTPUT "${compressed}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/man"
    COMMAND gzip -9nc "${PROJECT_SOURCE_DIR}/docs/man/${page}" > "${compressed}"
    DEPENDS "${PROJECT_SOURCE_DIR}/docs/man/${page}"
    VERBATIM)
  list(APPEND man_pages "${compressed}")
endforeach()
add_custom_target(d13_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/dravik13")
