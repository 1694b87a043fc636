# naldrix-setup.exe, the installer for one user (app/windows/installer/
# naldrix.nsi), built with Debian's nsis into the build folder along with
# the programs: the programs, the readmes, LICENSE and Explorer's DLLs, with
# the version, the DLLs' names and their class ids from the build, and its
# texts in every language from the catalogs (texts/make_tables.py nsis).
find_program(NALDRIX_MAKENSIS makensis)
set(installer_script ${PROJECT_SOURCE_DIR}/app/windows/installer/naldrix.nsi)
set(NALDRIX_INSTALLER ${CMAKE_BINARY_DIR}/naldrix-setup.exe)
set(installer_texts ${CMAKE_BINARY_DIR}/installer/texts.nsh)
add_custom_command(
  OUTPUT ${installer_texts}
  COMMAND ${NALDRIX_PYTHON} ${NALDRIX_TEXTS_SCRIPT} --po-dir ${NALDRIX_PO_DIR} nsis
          --prefix installer- --prefix convert-to-pes
          --version-key FileDescription=installer-file-description --output ${installer_texts}
  DEPENDS ${NALDRIX_CATALOGS}
  COMMENT "Making the installer's texts from the catalogs"
  VERBATIM)
set(installer_defines
  -DVERSION=${PROJECT_VERSION}
  -DFILE_VERSION=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0
  -DOUTFILE=${NALDRIX_INSTALLER}
  -DNALDRIX_EXE=$<TARGET_FILE:naldrix>
  -DBATCH_EXE=$<TARGET_FILE:naldrix-batch>
  -DTEXTS=${installer_texts}
  -DREADMES=${NALDRIX_READMES_DIR}
  -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
  -DICON=${PROJECT_SOURCE_DIR}/app/windows/naldrix.ico
  -DMENU_DLL=$<TARGET_FILE:naldrix_menu>
  -DMENU_DLL_NAME=$<TARGET_FILE_NAME:naldrix_menu>
  "-DMENU_CLSID={${NALDRIX_MENU_CLSID}}")
set(readme_pairs ${NALDRIX_READMES})
while(readme_pairs)
  list(POP_FRONT readme_pairs code name)
  list(APPEND installer_defines -DREADME_${code}=${name})
endwhile()
set(installer_programs naldrix naldrix-batch naldrix_menu)
if(TARGET naldrix_thumbnails)
  list(APPEND installer_defines
    -DTHUMBNAIL_DLL=$<TARGET_FILE:naldrix_thumbnails>
    -DTHUMBNAIL_DLL_NAME=$<TARGET_FILE_NAME:naldrix_thumbnails>
    "-DTHUMBNAIL_CLSID={${NALDRIX_THUMBNAIL_CLSID}}")
  list(APPEND installer_programs naldrix_thumbnails)
endif()
if(NALDRIX_MAKENSIS)
  add_custom_command(
    OUTPUT ${NALDRIX_INSTALLER}
    COMMAND ${NALDRIX_MAKENSIS} -V2 -INPUTCHARSET UTF8 ${installer_defines} ${installer_script}
    DEPENDS ${installer_script} ${PROJECT_SOURCE_DIR}/app/windows/installer/languages.nsh ${installer_texts} ${installer_programs} ${NALDRIX_README_FILES}
      ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/app/windows/naldrix.ico
    COMMENT "Building the installer naldrix-setup.exe"
    VERBATIM)
  add_custom_target(installer ALL DEPENDS ${NALDRIX_INSTALLER})
else()
  message(STATUS "makensis (Debian package nsis) not found: no installer")
endif()
