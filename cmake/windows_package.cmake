# The Windows zip package: naldrix.exe, naldrix-batch.exe and the README.
# `cmake --build --preset windows-package` writes it into build/windows.
install(TARGETS naldrix naldrix-batch RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME naldrix)
set(CPACK_PACKAGE_VENDOR Vorlantics)
set(CPACK_PACKAGE_FILE_NAME naldrix-${PROJECT_VERSION}-windows-x64)
include(CPack)
