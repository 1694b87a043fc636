# The Windows zip a user downloads: naldrix.exe, naldrix-batch.exe, the
# user's page in each language (app/windows/readme/) and LICENSE.
# `cmake --build --preset windows-package` writes it into build/windows.

# The user's page in each language of the catalogs, by its code: the same
# page, each file named as its language names a readme.
set(NALDRIX_READMES nl LEESMIJ.txt en README.txt de LIESMICH.txt fr LISEZMOI.txt)
set(NALDRIX_READMES ${NALDRIX_READMES} CACHE INTERNAL "each language's code and its readme")
set(NALDRIX_READMES_DIR ${CMAKE_BINARY_DIR}/readme)

# Each page as Notepad reads it right on every Windows: UTF-8 with a byte
# order mark (without one, older Notepads take the ANSI code page, and "één"
# shows as "Ã©Ã©n"), CR LF line ends. The sources are plain UTF-8.
string(ASCII 239 187 191 utf8_byte_order_mark)
set(NALDRIX_README_FILES)
set(readme_pairs ${NALDRIX_READMES})
while(readme_pairs)
  list(POP_FRONT readme_pairs code name)
  set(source ${PROJECT_SOURCE_DIR}/app/windows/readme/${name})
  file(READ ${source} readme_text)
  file(CONFIGURE OUTPUT ${NALDRIX_READMES_DIR}/${name} CONTENT "${utf8_byte_order_mark}${readme_text}"
       @ONLY NEWLINE_STYLE CRLF)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  list(APPEND NALDRIX_README_FILES ${NALDRIX_READMES_DIR}/${name})
endwhile()

install(TARGETS naldrix naldrix-batch RUNTIME DESTINATION .)
install(FILES ${NALDRIX_README_FILES} ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME naldrix)
set(CPACK_PACKAGE_VENDOR Vorlantics)
set(CPACK_PACKAGE_FILE_NAME naldrix-${PROJECT_VERSION}-windows-x64)
include(CPack)
