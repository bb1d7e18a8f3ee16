# The window host, on SDL2, in a module of its own (dravik13-window.so) that the
# programs load only when a window is asked for: they link no SDL2 and a
# headless run maps none of the desktop's libraries. The module takes the
# platform layer from the program that loads it; the programs export the
# platform layer's symbols for that (cmake/platform_exports.list).
find_package(SDL2 REQUIRED)
file(GLOB window_host_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/platform/hosts/window/*.cpp")
add_library(d13_window_host_objects OBJECT ${window_host_sources})
set_target_properties(d13_window_host_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(d13_window_host_objects
  PUBLIC ${PROJECT_SOURCE_DIR} $<TARGET_PROPERTY:d13_platform,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(d13_window_host_objects PUBLIC SDL2::SDL2)

add_library(dravik13_window MODULE)
target_link_libraries(dravik13_window PRIVATE d13_window_host_objects)
set_target_properties(dravik13_window PROPERTIES
  PREFIX "" OUTPUT_NAME dravik13-window
  # Where an installed program looks too: ../lib/dravik13/ from bin/.
  LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/lib/dravik13")
install(TARGETS dravik13_window LIBRARY DESTINATION lib/dravik13)

# The same code linked whole, for the window host's own tests.
add_library(d13_window_host STATIC)
target_link_libraries(d13_window_host PUBLIC d13_window_host_objects d13_platform)
