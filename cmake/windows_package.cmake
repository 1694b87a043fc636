# The Windows zip a user downloads: naldrix.exe, naldrix-batch.exe,
# LEESMIJ.txt (the user's page, in Dutch, with Windows line ends) and
# LICENSE.
# `cmake --build --preset windows-package` writes it into build/windows.
set(NALDRIX_LEESMIJ ${CMAKE_BINARY_DIR}/LEESMIJ.txt)
configure_file(${PROJECT_SOURCE_DIR}/app/windows/LEESMIJ.txt ${NALDRIX_LEESMIJ} @ONLY NEWLINE_STYLE CRLF)

install(TARGETS naldrix naldrix-batch RUNTIME DESTINATION .)
install(FILES ${NALDRIX_LEESMIJ} ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME naldrix)
set(CPACK_PACKAGE_VENDOR Vorlantics)
set(CPACK_PACKAGE_FILE_NAME naldrix-${PROJECT_VERSION}-windows-x64)
include(CPack)
