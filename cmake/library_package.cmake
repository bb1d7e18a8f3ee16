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
# expanded memory, the virtual PC) and pictures in memory (libpng's PNG::PNG). A program starts through apps::Launch from
# Dravik13::headless (scripts and tests only) or Dravik13::window (the window
# as well, when one is asked for); neither links a display or audio library.
include(GNUInstallDirs)

set(D13_PACKAGE_INCLUDE_DIR "${CMAKE_INSTALL_INCLUDEDIR}/dravik13")
set(D13_PACKAGE_CONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Dravik13")

# The public headers: those a program includes, and every header of ours they
# include in turn, found by following the #include lines. Internal headers
# (loaders, request helpers, the hosts' own) stay out.
set(D13_ENTRY_HEADERS dravik13/dravik13.h)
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
  # A change of their #include lines changes what is installed.
  list(TRANSFORM found PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE read)
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${read})
  set(${result} ${found} PARENT_SCOPE)
endfunction()
d13_public_headers(D13_PUBLIC_HEADERS)
foreach(header ${D13_PUBLIC_HEADERS})
  get_filename_component(folder "${header}" DIRECTORY)
  install(FILES "${PROJECT_SOURCE_DIR}/${header}" DESTINATION "${D13_PACKAGE_INCLUDE_DIR}/${folder}"
          COMPONENT library)
endforeach()

# The static libraries in link order: each needs only those after it. The
# launcher links no display library: the window host is a module
# (lib/dravik13/dravik13-window.so) that it loads when a window is asked for,
# and that takes the platform layer from the program. A window program
# therefore exports the platform layer's symbols (the dynamic list installed
# beside the module) and has the module's folder on its run path.
#
# The installed launcher is the programs' own, less the build tree's module:
# a program built against the package must find the installed one.
get_target_property(launcher_sources d13_launcher SOURCES)
get_target_property(launcher_folder d13_launcher SOURCE_DIR)
list(TRANSFORM launcher_sources PREPEND "${launcher_folder}/" REGEX "^[^/]")
# d13_installed_launcher(TARGET OUTPUT_NAME [definition...])
function(d13_installed_launcher target output)
  add_library(${target} STATIC ${launcher_sources})
  target_link_libraries(${target} PUBLIC d13_platform)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(
    ${target}
    PRIVATE $<FILTER:$<TARGET_PROPERTY:d13_launcher,COMPILE_DEFINITIONS>,EXCLUDE,^D13_WINDOW_MODULE_BUILT=>
            D13_WINDOW_MODULE_BUILT="" ${ARGN})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${output} ARCHIVE_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/package")
endfunction()
# Dravik13::window's, and Dravik13::headless's, which starts headless unless
# DRAVIK13_HOST asks for the window.
d13_installed_launcher(d13_launcher_installed d13_launcher)
d13_installed_launcher(d13_launcher_headless_installed d13_launcher_headless D13_HEADLESS_BY_DEFAULT)
set(D13_PACKAGE_LIBS d13_launcher_installed d13_launcher_headless_installed d13_gfx d13_images
                     d13_video d13_ems d13_pictures d13_platform d13_fonts)
install(TARGETS ${D13_PACKAGE_LIBS} ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT library)
set(D13_PACKAGE_MODULE_DIR "lib/dravik13")
set(D13_PACKAGE_HAS_WINDOW OFF)
if(TARGET dravik13_window)
  set(D13_PACKAGE_HAS_WINDOW ON)
  install(FILES "${PROJECT_SOURCE_DIR}/cmake/platform_exports.list"
          DESTINATION "${D13_PACKAGE_MODULE_DIR}" COMPONENT library)
endif()

# The package files find the prefix from where they are installed, so a moved
# prefix still works.
file(RELATIVE_PATH D13_CONFIG_TO_PREFIX "/prefix/${D13_PACKAGE_CONFIG_DIR}" "/prefix")
configure_file("${PROJECT_SOURCE_DIR}/cmake/Dravik13Config.cmake.in"
               "${PROJECT_BINARY_DIR}/package/Dravik13Config.cmake" @ONLY)
include(CMakePackageConfigHelpers)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/package/Dravik13ConfigVersion.cmake"
                                 COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/package/Dravik13Config.cmake"
              "${PROJECT_BINARY_DIR}/package/Dravik13ConfigVersion.cmake"
        DESTINATION "${D13_PACKAGE_CONFIG_DIR}" COMPONENT library)

file(RELATIVE_PATH D13_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
file(RELATIVE_PATH D13_PC_LIBDIR "/prefix" "/prefix/${CMAKE_INSTALL_LIBDIR}")
file(RELATIVE_PATH D13_PC_INCLUDEDIR "/prefix" "/prefix/${D13_PACKAGE_INCLUDE_DIR}")
configure_file("${PROJECT_SOURCE_DIR}/cmake/dravik13.pc.in" "${PROJECT_BINARY_DIR}/package/dravik13.pc"
               @ONLY)
set(D13_PC_FILES "${PROJECT_BINARY_DIR}/package/dravik13.pc")
file(RELATIVE_PATH D13_PC_MODULEDIR "/prefix" "/prefix/${D13_PACKAGE_MODULE_DIR}")
if(D13_PACKAGE_HAS_WINDOW)
  configure_file("${PROJECT_SOURCE_DIR}/cmake/dravik13-window.pc.in"
                 "${PROJECT_BINARY_DIR}/package/dravik13-window.pc" @ONLY)
  list(APPEND D13_PC_FILES "${PROJECT_BINARY_DIR}/package/dravik13-window.pc")
endif()
install(FILES ${D13_PC_FILES} DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig" COMPONENT library)

# In the Debian packages the library is a package of its own.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME dravik13-dev)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libdevel)
# A windowed program built against the library loads the window module that
# the programs' package installs, so the two come in matching versions.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS
    "dravik13 (= ${PROJECT_VERSION}-1)")
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION
    "Dravik 13 graphics library: headers, static libraries, CMake and pkg-config files")
