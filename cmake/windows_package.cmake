# The Windows zip a user downloads: naldrix.exe, naldrix-batch.exe,
# LEESMIJ.txt (the user's page, in Dutch) and LICENSE.
# `cmake --build --preset windows-package` writes it into build/windows.

# The page as Notepad reads it right on every Windows: UTF-8 with a byte
# order mark (without one, older Notepads take the ANSI code page, and "één"
# shows as "Ã©Ã©n"), CR LF line ends. The source is plain UTF-8.
set(leesmij_source ${PROJECT_SOURCE_DIR}/app/windows/LEESMIJ.txt)
set(NALDRIX_LEESMIJ ${CMAKE_BINARY_DIR}/LEESMIJ.txt)
file(READ ${leesmij_source} leesmij_text)
string(ASCII 239 187 191 utf8_byte_order_mark)
file(CONFIGURE OUTPUT ${NALDRIX_LEESMIJ} CONTENT "${utf8_byte_order_mark}${leesmij_text}" @ONLY NEWLINE_STYLE CRLF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${leesmij_source})

install(TARGETS naldrix naldrix-batch RUNTIME DESTINATION .)
install(FILES ${NALDRIX_LEESMIJ} ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME naldrix)
set(CPACK_PACKAGE_VENDOR Vorlantics)
set(CPACK_PACKAGE_FILE_NAME naldrix-${PROJECT_VERSION}-windows-x64)
include(CPack)
