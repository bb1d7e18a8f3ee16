# The firmware fonts, made at build time from the system's console fonts
# (Debian's console-setup-linux): a small host tool reads the PSF1 files and
# writes the code page 437 glyph tables as a source file of the d13_fonts
# library. No glyph data lives in the repository.
#
# Uni2-VGA<n> gives the glyphs; FullGreek-VGA<n>, drawn from the same VGA
# design, fills in the code page's symbols Uni2 lacks (most of them at 8x16:
# the card suits, the shaded and half blocks).
#
# A build for another machine (the web) cannot run a tool it makes: it names
# one built natively beforehand in D13_FONT_TOOL.
set(D13_FONT_TOOL "" CACHE FILEPATH "A native d13_make_firmware_fonts, for cross builds")
if(NOT D13_FONT_TOOL)
  find_package(ZLIB REQUIRED)
endif()

set(D13_CONSOLE_FONTS_DIR "/usr/share/consolefonts" CACHE PATH
    "Folder holding Uni2-VGA8/14/16.psf.gz")
set(D13_CONSOLE_FONTS "")
set(font_arguments "")
foreach(height 8 14 16)
  set(chain "")
  foreach(family Uni2 FullGreek)
    set(font "${D13_CONSOLE_FONTS_DIR}/${family}-VGA${height}.psf.gz")
    if(NOT EXISTS "${font}")
      message(FATAL_ERROR "${font} is missing: install console-setup-linux (scripts/setup.sh)")
    endif()
    list(APPEND D13_CONSOLE_FONTS "${font}")
    if(chain)
      string(APPEND chain ",")
    endif()
    string(APPEND chain "${font}")
  endforeach()
  list(APPEND font_arguments "${chain}")
endforeach()

if(D13_FONT_TOOL)
  set(font_tool "${D13_FONT_TOOL}")
else()
  set(font_tool d13_make_firmware_fonts)
  add_executable(d13_make_firmware_fonts ${PROJECT_SOURCE_DIR}/tools/fonts/make_firmware_fonts.cpp)
  target_include_directories(d13_make_firmware_fonts PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(d13_make_firmware_fonts PRIVATE ZLIB::ZLIB)
endif()

set(generated_fonts "${PROJECT_BINARY_DIR}/generated/firmware_fonts.cpp")
add_custom_command(
  OUTPUT "${generated_fonts}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/generated"
  COMMAND ${font_tool} "${generated_fonts}" ${font_arguments}
  DEPENDS ${font_tool} ${D13_CONSOLE_FONTS}
  COMMENT "Making the firmware fonts from the console fonts"
  VERBATIM)

add_library(d13_fonts STATIC "${generated_fonts}")
target_include_directories(d13_fonts PRIVATE ${PROJECT_SOURCE_DIR})
