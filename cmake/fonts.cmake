# The firmware fonts, made at build time from the system's console fonts.
add_library(d13_fonts INTERFACE)
