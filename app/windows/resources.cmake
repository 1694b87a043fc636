# The exe's resources (icon, version, manifest), made from the templates in
# app/windows with the project's version: 1.1 is file version 1.1.0.0.
enable_language(RC)

set(NALDRIX_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
set(NALDRIX_FILE_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
set(NALDRIX_DESCRIPTION "Naldrix: zet een PEC-borduurpatroon om in een PES-bestand")
set(NALDRIX_ICON ${CMAKE_CURRENT_LIST_DIR}/naldrix.ico)
set(NALDRIX_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/naldrix.manifest)

configure_file(${CMAKE_CURRENT_LIST_DIR}/naldrix.manifest.in ${NALDRIX_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/naldrix.rc.in ${CMAKE_CURRENT_BINARY_DIR}/naldrix.rc @ONLY)
target_sources(naldrix_program PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/naldrix.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/naldrix.rc PROPERTIES
  OBJECT_DEPENDS "${NALDRIX_ICON};${NALDRIX_MANIFEST}")
