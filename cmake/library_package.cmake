# The graphics library for programmers, as `cmake --install` lays it out:
#
#   include/dravik13/...           the public headers only, at their paths in the
#                                  tree ("gfx/services.h"), so code builds the same
#                                  against the tree and against the package
#   LIBDIR/libd13_*.a              the static libraries of the layers
#   LIBDIR/cmake/Dravik13/         find_package(Dravik13): Dravik13::gfx,
#                                  Dravik13::headless, Dravik13::window
#   LIBDIR/pkgconfig/dravik13.pc   the same for pkg-config; dravik13-window.pc
#                                  adds the window
#
# Dravik13::gfx is the graphics services with the layers below them (video,
# expanded memory, the virtual PC). A program starts through apps::Launch from
# Dravik13::headless (scripts and tests only: no display or audio library is
# linked) or Dravik13::window (the window as well, when one is asked for).
include(GNUInstallDirs)

set(D13_PACKAGE_INCLUDE_DIR "${CMAKE_INSTALL_INCLUDEDIR}/dravik13")
set(D13_PACKAGE_CONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Dravik13")

# The public headers: those a program includes, and every header of ours they
# include in turn, found by following the #include lines. Internal headers
# (loaders, request helpers, the hosts' own) stay out.
set(D13_ENTRY_HEADERS apps/launcher.h gfx/services.h ems/manager.h video/library.h
                      video/far_block.h platform/machine.h platform/program_end.h
                      platform/keyboard_read.h)
function(d13_public_headers result)
  set(found "")
  set(pending ${D13_ENTRY_HEADERS})
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST found)
      continue()
    endif()
    list(APPEND found "${header}")
    file(STRINGS "${PROJECT_SOURCE_DIR}/${header}" includes REGEX "^#include \"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      list(APPEND pending "${included}")
    endforeach()
  endwhile()
  list(SORT found)
  set(${result} ${found} PARENT_SCOPE)
endfunction()
d13_public_headers(D13_PUBLIC_HEADERS)
foreach(header ${D13_PUBLIC_HEADERS})
  get_filename_component(folder "${header}" DIRECTORY)
  install(FILES "${PROJECT_SOURCE_DIR}/${header}" DESTINATION "${D13_PACKAGE_INCLUDE_DIR}/${folder}"
          COMPONENT library)
endforeach()

# The launcher without the window host, for programs that only run headless.
get_target_property(launcher_sources d13_launcher SOURCES)
get_target_property(launcher_folder d13_launcher SOURCE_DIR)
list(TRANSFORM launcher_sources PREPEND "${launcher_folder}/" REGEX "^[^/]")
add_library(d13_launcher_headless STATIC ${launcher_sources})
target_link_libraries(d13_launcher_headless PUBLIC d13_platform)
target_include_directories(d13_launcher_headless PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(
  d13_launcher_headless
  PRIVATE $<FILTER:$<TARGET_PROPERTY:d13_launcher,COMPILE_DEFINITIONS>,EXCLUDE,D13_HAVE_WINDOW_HOST>)

# Static libraries in link order: each needs only those after it.
set(D13_PACKAGE_GFX_LIBS d13_gfx d13_video d13_ems d13_platform d13_fonts)
set(D13_PACKAGE_LIBS d13_launcher_headless ${D13_PACKAGE_GFX_LIBS})
set(D13_PACKAGE_HAS_WINDOW OFF)
if(TARGET d13_window_host)
  set(D13_PACKAGE_HAS_WINDOW ON)
  list(APPEND D13_PACKAGE_LIBS d13_launcher d13_window_host)
endif()
install(TARGETS ${D13_PACKAGE_LIBS} ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT library)

# The package files find the prefix from where they are installed, so a moved
# prefix still works.
file(RELATIVE_PATH D13_CONFIG_TO_PREFIX "/prefix/${D13_PACKAGE_CONFIG_DIR}" "/prefix")
configure_file("${PROJECT_SOURCE_DIR}/cmake/Dravik13Config.cmake.in"
               "${PROJECT_BINARY_DIR}/package/Dravik13Config.cmake" @ONLY)
include(CMakePackageConfigHelpers)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/package/Dravik13ConfigVersion.cmake"
                                 COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/package/Dravik13Config.cmake"
              "${PROJECT_BINARY_DIR}/package/Dravik13ConfigVersion.cmake"
        DESTINATION "${D13_PACKAGE_CONFIG_DIR}" COMPONENT library)

file(RELATIVE_PATH D13_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
file(RELATIVE_PATH D13_PC_LIBDIR "/prefix" "/prefix/${CMAKE_INSTALL_LIBDIR}")
file(RELATIVE_PATH D13_PC_INCLUDEDIR "/prefix" "/prefix/${D13_PACKAGE_INCLUDE_DIR}")
configure_file("${PROJECT_SOURCE_DIR}/cmake/dravik13.pc.in" "${PROJECT_BINARY_DIR}/package/dravik13.pc"
               @ONLY)
set(D13_PC_FILES "${PROJECT_BINARY_DIR}/package/dravik13.pc")
if(D13_PACKAGE_HAS_WINDOW)
  configure_file("${PROJECT_SOURCE_DIR}/cmake/dravik13-window.pc.in"
                 "${PROJECT_BINARY_DIR}/package/dravik13-window.pc" @ONLY)
  list(APPEND D13_PC_FILES "${PROJECT_BINARY_DIR}/package/dravik13-window.pc")
endif()
install(FILES ${D13_PC_FILES} DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig" COMPONENT library)
