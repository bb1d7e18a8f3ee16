# d13_layer(NAME DIRECTORY dir [EXCLUDE subdir...] [LIBS lib...])
# One static library per layer from every .cpp below its folder, so a new unit
# needs no edit here. A layer with no sources yet becomes an interface target.
#
# A layer's include folder holds its own folder alone (a link to it, made
# here), so a layer compiles with its own headers and those of the layers it
# links, and an include of a layer above it is not found.
# scripts/check-layers.sh holds the same rule for every file.
function(d13_layer name)
  cmake_parse_arguments(ARG "" "DIRECTORY" "EXCLUDE;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${ARG_DIRECTORY}/*.cpp")
  foreach(excluded ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "/${ARG_DIRECTORY}/${excluded}/")
  endforeach()
  set(includes "${PROJECT_BINARY_DIR}/layer-includes/${name}")
  file(MAKE_DIRECTORY "${includes}")
  if(NOT EXISTS "${includes}/${ARG_DIRECTORY}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${ARG_DIRECTORY}" "${includes}/${ARG_DIRECTORY}" SYMBOLIC)
  endif()
  # dravik13/ (the programs' one header and the version) belongs to no layer;
  # its one header reaches every layer, so only what a layer may see compiles.
  if(NOT EXISTS "${includes}/dravik13")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/dravik13" "${includes}/dravik13" SYMBOLIC)
  endif()
  if(sources)
    add_library(d13_${name} STATIC ${sources})
    target_include_directories(d13_${name} PUBLIC "${includes}")
    target_link_libraries(d13_${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(d13_${name} INTERFACE)
    target_include_directories(d13_${name} INTERFACE "${includes}")
    target_link_libraries(d13_${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# d13_test_suite(NAME DIRECTORY dir LIBS lib... [LABELS label...] [EXCLUDE file...]
#                [WHOLE_SUITE_ARGS arg...]): one GoogleTest binary per folder, less
# the files excluded; its tests carry the labels, for ctest -L / -LE. With
# WHOLE_SUITE_ARGS the binary is one test, run with those arguments, rather
# than one test a case (for machines where starting a program costs much).
function(d13_test_suite name)
  cmake_parse_arguments(ARG "" "DIRECTORY" "LIBS;LABELS;EXCLUDE;WHOLE_SUITE_ARGS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIRECTORY}/*.cpp")
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIRECTORY}/${excluded}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    D13_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    D13_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    D13_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(ARG_WHOLE_SUITE_ARGS)
    add_test(NAME ${name} COMMAND ${name} ${ARG_WHOLE_SUITE_ARGS})
    if(ARG_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
  elseif(ARG_LABELS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
