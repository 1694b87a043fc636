# Cross-builds the Windows program with Debian's MinGW-w64 compilers (the
# POSIX thread model): `cmake --preset windows`.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NALDRIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NALDRIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NALDRIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NALDRIX_MINGW_TRIPLE}-windres)

# Headers and libraries come from the MinGW-w64 tree only; tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${NALDRIX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
