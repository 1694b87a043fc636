# The resources of a Windows exe (icon, version, manifest), made from the
# templates in app/windows with the project's version, whose file version
# has two zeros added (MAJOR.MINOR.0.0).
#
#   naldrix_windows_resources(TARGET NAME DESCRIPTION)
#
# gives TARGET, the program NAME.exe, the shared icon, a version resource
# whose description is the catalogs' message DESCRIPTION (its key,
# windows-naldrix-description) in each of their languages, and the manifest.
enable_language(RC)

function(naldrix_windows_resources target name description)
  set(templates ${PROJECT_SOURCE_DIR}/app/windows)
  set(NALDRIX_EXE_NAME ${name})
  set(NALDRIX_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
  set(NALDRIX_FILE_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
  set(NALDRIX_VERSION_TEXTS ${CMAKE_CURRENT_BINARY_DIR}/${name}-version-texts.rc.inc)
  add_custom_command(
    OUTPUT ${NALDRIX_VERSION_TEXTS}
    COMMAND ${NALDRIX_PYTHON} ${NALDRIX_TEXTS_SCRIPT} --po-dir ${NALDRIX_PO_DIR} rc
            --description ${description} --output ${NALDRIX_VERSION_TEXTS}
    DEPENDS ${NALDRIX_CATALOGS}
    COMMENT "Making the version texts of ${name}.exe from the catalogs"
    VERBATIM)
  # Part of the target, so that it is made first; the resource includes it.
  target_sources(${target} PRIVATE ${NALDRIX_VERSION_TEXTS})
  set_source_files_properties(${NALDRIX_VERSION_TEXTS} PROPERTIES HEADER_FILE_ONLY ON)
  set(NALDRIX_ICON ${templates}/naldrix.ico)
  set(NALDRIX_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  configure_file(${templates}/naldrix.manifest.in ${NALDRIX_MANIFEST} @ONLY)
  configure_file(${templates}/naldrix.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}.rc PROPERTIES
    OBJECT_DEPENDS "${NALDRIX_ICON};${NALDRIX_MANIFEST};${NALDRIX_VERSION_TEXTS}")
endfunction()
