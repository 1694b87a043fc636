# Installing on Linux: the programs, a man page each, the documents, and
# what puts designs in file managers: the file types of PEC and PES files,
# their thumbnailer and the "Converteren naar PES" entry of "Open with".
# `cmake --install build/default` places them (under /usr/local by default)
# and refreshes the MIME database of that prefix; `cpack -G DEB` in the
# build folder makes naldrix_<version>_<arch>.deb, which installs them under
# /usr (`apt install ./naldrix_*.deb`), where the system's triggers refresh
# the MIME and desktop databases.
include(GNUInstallDirs)
install(TARGETS naldrix naldrix-batch naldrix-thumbnailer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The man pages name the project's version, and are installed compressed.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_pages)
foreach(page naldrix.1 naldrix-batch.1 naldrix-thumbnailer.1)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${GZIP_PROGRAM} -9nf -k ${CMAKE_BINARY_DIR}/man/${page}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}
    VERBATIM
  )
  list(APPEND man_pages ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
# The package's changelog, in Debian's form, compressed like the man pages.
configure_file(${PROJECT_SOURCE_DIR}/linux/changelog.in ${CMAKE_BINARY_DIR}/linux/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/linux/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nf -k ${CMAKE_BINARY_DIR}/linux/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/linux/changelog
  VERBATIM
)
# The "Open with" entry, its names in every language of the catalogs: each
# Key={{message}} of the template becomes Key=<Dutch> and Key[LANG]=... .
set(desktop_entry ${CMAKE_BINARY_DIR}/linux/naldrix-convert.desktop)
add_custom_command(
  OUTPUT ${desktop_entry}
  COMMAND ${NALDRIX_PYTHON} ${NALDRIX_TEXTS_SCRIPT} --po-dir ${NALDRIX_PO_DIR} desktop
          --template ${PROJECT_SOURCE_DIR}/linux/naldrix-convert.desktop.in --output ${desktop_entry}
  DEPENDS ${PROJECT_SOURCE_DIR}/linux/naldrix-convert.desktop.in ${NALDRIX_CATALOGS}
  VERBATIM
)
add_custom_target(naldrix_install_files ALL DEPENDS ${man_pages} ${CMAKE_BINARY_DIR}/linux/changelog.gz ${desktop_entry})

install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/linux/copyright
  ${CMAKE_BINARY_DIR}/linux/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/linux/naldrix.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/linux/naldrix.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME naldrix)
install(FILES ${PROJECT_SOURCE_DIR}/linux/naldrix.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES ${desktop_entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# A plain install refreshes the MIME database of its prefix, so that file
# managers know the types; a staged one (DESTDIR, or the package being made)
# says how, for the system it goes to.
install(CODE "
  set(mime \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
  find_program(update_mime update-mime-database)
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\" AND NOT CMAKE_INSTALL_PREFIX MATCHES \"/_CPack_Packages/\" AND update_mime)
    execute_process(COMMAND \${update_mime} \${mime} RESULT_VARIABLE status)
    if(status EQUAL 0)
      message(STATUS \"Refreshed the MIME database: update-mime-database \${mime}\")
    else()
      message(STATUS \"Refresh the MIME database as its owner: update-mime-database \${mime}\")
    endif()
  elseif(NOT CMAKE_INSTALL_PREFIX MATCHES \"/_CPack_Packages/\")
    message(STATUS \"Refresh the MIME database where the files go: update-mime-database \${mime}\")
  endif()
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME naldrix)
set(CPACK_PACKAGE_VENDOR Vorlantics)
set(CPACK_PACKAGE_CONTACT "Vorlantics <naldrix@vorlantics.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert PEC embroidery designs into PES files, one or whole collections")
# Lines of at most 80 characters, as Debian's control files want them;
# the summary comes first by itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "naldrix converts one machine-embroidery design from a PEC file into the PES
file beside it; naldrix-batch converts whole collections of them on every
processor, with progress, a summary and an overview page of the designs.
naldrix-thumbnailer shows PEC and PES designs as pictures in file managers,
which also offer to convert PEC files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vorlantics.example)
set(CPACK_STRIP_FILES ON)
# The C++ runtime is linked in: the programs need the C library and the PNG
# library, which dpkg-shlibdeps names with their versions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
