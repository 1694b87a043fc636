# The resources of a Windows exe (icon, version, manifest), made from the
# templates in app/windows with the project's version, whose file version
# has two zeros added (MAJOR.MINOR.0.0).
#
#   naldrix_windows_resources(TARGET NAME DESCRIPTION)
#
# gives TARGET, the program NAME.exe, the shared icon, a version resource
# with DESCRIPTION (Dutch) and the manifest.
enable_language(RC)

function(naldrix_windows_resources target name description)
  set(templates ${PROJECT_SOURCE_DIR}/app/windows)
  set(NALDRIX_EXE_NAME ${name})
  set(NALDRIX_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
  set(NALDRIX_FILE_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
  set(NALDRIX_DESCRIPTION ${description})
  set(NALDRIX_ICON ${templates}/naldrix.ico)
  set(NALDRIX_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  configure_file(${templates}/naldrix.manifest.in ${NALDRIX_MANIFEST} @ONLY)
  configure_file(${templates}/naldrix.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}.rc PROPERTIES
    OBJECT_DEPENDS "${NALDRIX_ICON};${NALDRIX_MANIFEST}")
endfunction()
