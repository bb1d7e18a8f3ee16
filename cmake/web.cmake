# The programs for a web page, built with emscripten (its toolchain file, with
# D13_FONT_TOOL naming a native build's d13_make_firmware_fonts). There is no
# window module, no benchmark peers and no fuzzing there; the programs take
# the web host (platform/hosts/web/), and the test suites run under node.
set(D13_WINDOW_HOST OFF CACHE BOOL "" FORCE)
set(D13_BENCHMARKS OFF CACHE BOOL "" FORCE)
set(D13_FUZZ OFF CACHE BOOL "" FORCE)
if(NOT D13_FONT_TOOL)
  message(FATAL_ERROR "a web build needs D13_FONT_TOOL: a native build's d13_make_firmware_fonts")
endif()

# The system ends a program by throwing; emscripten leaves exceptions out
# unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# node runs the test programs on the host's own files. Its fetch would try to
# load the .wasm as a URL.
find_program(D13_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${D13_NODE};--no-experimental-fetch")
set(D13_NODE_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# GoogleTest from Debian's sources (libgtest-dev ships them), built for the web.
macro(d13_web_googletest)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  foreach(gtest_target gtest gtest_main gmock)
    if(NOT TARGET GTest::${gtest_target})
      add_library(GTest::${gtest_target} ALIAS ${gtest_target})
    endif()
  endforeach()
endmacro()

# The picture codecs without libpng, which no web build of it is at hand for:
# PNG files are recognised and refused with a reason.
macro(d13_web_pictures)
  file(GLOB pictures_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/pictures/*.cpp")
  list(FILTER pictures_sources EXCLUDE REGEX "/png_[a-z]+\\.cpp$")
  add_library(d13_pictures STATIC ${pictures_sources}
              "${PROJECT_SOURCE_DIR}/pictures/web/png_unavailable.cpp")
  target_include_directories(d13_pictures PUBLIC ${PROJECT_SOURCE_DIR})
endmacro()
