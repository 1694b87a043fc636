# Installing on Linux: both programs, a man page each and the documents.
# `cmake --install build/default` places them (under /usr/local by default);
# `cpack -G DEB` in the build folder makes naldrix_<version>_<arch>.deb,
# which installs them under /usr (`apt install ./naldrix_*.deb`).
include(GNUInstallDirs)
install(TARGETS naldrix naldrix-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The man pages name the project's version.
foreach(page naldrix.1 naldrix-batch.1)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/man/naldrix.1 ${CMAKE_BINARY_DIR}/man/naldrix-batch.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME naldrix)
set(CPACK_PACKAGE_VENDOR Vorlantics)
set(CPACK_PACKAGE_CONTACT "Vorlantics <naldrix@vorlantics.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert PEC embroidery designs into PES files, one or whole collections")
set(CPACK_PACKAGE_DESCRIPTION "naldrix converts one machine-embroidery design from a PEC file into the \
PES file beside it; naldrix-batch converts whole collections of them on every processor, with \
progress, a summary and an overview page of the designs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vorlantics.example)
# The C++ runtime is linked in: the programs need the C library alone, which
# dpkg-shlibdeps names with its version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
