# dravik13/version.h states the version for programs; it must be the
# project's (a project version without a patch number has patch 0).
set(d13_project_patch "${PROJECT_VERSION_PATCH}")
if(d13_project_patch STREQUAL "")
  set(d13_project_patch 0)
endif()
set(D13_VERSION_STRING "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${d13_project_patch}")
file(READ "${PROJECT_SOURCE_DIR}/dravik13/version.h" d13_version_header)
foreach(expected "DRAVIK13_VERSION_MAJOR ${PROJECT_VERSION_MAJOR}\n"
                 "DRAVIK13_VERSION_MINOR ${PROJECT_VERSION_MINOR}\n"
                 "DRAVIK13_VERSION_PATCH ${d13_project_patch}\n"
                 "DRAVIK13_VERSION_STRING \"${D13_VERSION_STRING}\"\n")
  string(FIND "${d13_version_header}" "#define ${expected}" at)
  if(at EQUAL -1)
    string(STRIP "${expected}" expected)
    message(FATAL_ERROR "dravik13/version.h lacks #define ${expected} (the project is ${PROJECT_VERSION})")
  endif()
endforeach()
