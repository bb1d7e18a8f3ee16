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

# emcc's linker steps run node scripts that need Debian's node modules.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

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

# zlib and libpng from Debian's source packages (scripts/web_sources.sh puts
# them in D13_WEB_SOURCES), built for the web as they are: their own code,
# so their warnings are theirs.
set(D13_WEB_SOURCES "" CACHE PATH "Debian's zlib and libpng sources, unpacked (zlib/, libpng/)")
# A static library of the C units named, from another project's folder.
function(d13_web_c_library name folder)
  list(TRANSFORM ARGN PREPEND "${folder}/")
  list(TRANSFORM ARGN APPEND ".c")
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} SYSTEM PUBLIC "${folder}")
  target_compile_options(${name} PRIVATE -w)
endfunction()

macro(d13_web_png_libraries)
  enable_language(C)
  set(png_dir "${D13_WEB_SOURCES}/libpng")
  d13_web_c_library(d13_web_zlib "${D13_WEB_SOURCES}/zlib" adler32 compress crc32 deflate
                    gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr
                    zutil)
  d13_web_c_library(d13_web_png "${png_dir}" png pngerror pngget pngmem pngpread pngread pngrio
                    pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil)
  # libpng's configuration as its own build gives it by default.
  configure_file("${png_dir}/scripts/pnglibconf.h.prebuilt"
                 "${PROJECT_BINARY_DIR}/libpng/pnglibconf.h" COPYONLY)
  target_include_directories(d13_web_png SYSTEM PUBLIC "${PROJECT_BINARY_DIR}/libpng")
  target_compile_definitions(d13_web_png PRIVATE PNG_ARM_NEON_OPT=0 PNG_INTEL_SSE_OPT=0)
  target_link_libraries(d13_web_png PUBLIC d13_web_zlib)
endmacro()

# The picture codecs: with libpng when its sources are there; without, PNG
# files are recognised and refused with a reason.
macro(d13_web_pictures)
  file(GLOB pictures_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/pictures/*.cpp")
  if(D13_WEB_SOURCES AND EXISTS "${D13_WEB_SOURCES}/libpng/png.h")
    d13_web_png_libraries()
    add_library(d13_pictures STATIC ${pictures_sources})
    target_link_libraries(d13_pictures PUBLIC d13_web_png)
  else()
    message(WARNING "no zlib and libpng sources in D13_WEB_SOURCES: the pages read no PNG")
    list(FILTER pictures_sources EXCLUDE REGEX "/png_[a-z]+\\.cpp$")
    add_library(d13_pictures STATIC ${pictures_sources}
                "${PROJECT_SOURCE_DIR}/pictures/web/png_unavailable.cpp")
  endif()
  target_include_directories(d13_pictures PUBLIC ${PROJECT_SOURCE_DIR})
endmacro()
