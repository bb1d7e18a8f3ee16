# The programmers' documentation in the library's package: the guide
# (docs/library.md) and a reference of every public call made by Doxygen
# from the public headers' comments, as HTML under share/doc/dravik13/html.
include(GNUInstallDirs)
set(D13_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/dravik13")
install(FILES "${PROJECT_SOURCE_DIR}/docs/library.md" DESTINATION "${D13_DOC_DIR}"
        COMPONENT library)
# The README links to docs/library.md; the guide is there too.
install(FILES "${PROJECT_SOURCE_DIR}/docs/library.md" DESTINATION "${D13_DOC_DIR}/docs"
        COMPONENT library)

find_program(D13_DOXYGEN doxygen)
if(NOT D13_DOXYGEN)
  message(STATUS "doxygen not found: the library's reference is not made (scripts/setup.sh installs it)")
  return()
endif()
set(D13_DOC_OUTPUT "${PROJECT_BINARY_DIR}/reference")
list(TRANSFORM D13_PUBLIC_HEADERS PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE d13_doc_files)
list(JOIN d13_doc_files " " D13_DOC_INPUT)
set(D13_DOC_FILTER "sh ${PROJECT_SOURCE_DIR}/cmake/doc_comments.sh")
configure_file("${PROJECT_SOURCE_DIR}/cmake/Doxyfile.in" "${PROJECT_BINARY_DIR}/Doxyfile" @ONLY)
add_custom_command(
  OUTPUT "${D13_DOC_OUTPUT}/html/index.html"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${D13_DOC_OUTPUT}/html"
  COMMAND "${D13_DOXYGEN}" "${PROJECT_BINARY_DIR}/Doxyfile"
  DEPENDS ${d13_doc_files} "${PROJECT_SOURCE_DIR}/docs/library.md"
          "${PROJECT_SOURCE_DIR}/cmake/doc_comments.sh"
          "${PROJECT_BINARY_DIR}/Doxyfile"
  COMMENT "The library's reference (Doxygen)"
  VERBATIM)
add_custom_target(d13_reference ALL DEPENDS "${D13_DOC_OUTPUT}/html/index.html")
install(DIRECTORY "${D13_DOC_OUTPUT}/html" DESTINATION "${D13_DOC_DIR}" COMPONENT library)
