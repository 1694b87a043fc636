#!/usr/bin/env bash
# The Windows program: cross-built with MinGW-w64 (static, nothing but the
# system's own DLLs), packaged as a zip, and tested under Wine against the
# native build, on an Xvfb display for the dialog mode. Screenshots of the
# dialog and the boxes land in build/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."

# Besides wine64: its fonts and the X libraries its display driver loads when
# they are there (libwine only recommends them, and setup.sh installs no
# recommends).
scripts/setup.sh cmake ninja-build g++-mingw-w64-x86-64-posix \
  wine64 fonts-wine libxrender1 libxrandr2 libxi6 libxcursor1 libxfixes3 libxcomposite1 \
  libxinerama1 xvfb xdotool imagemagick
cmake --preset windows
cmake --build --preset windows
cmake --build --preset windows-package

# The exe asks only for DLLs that every Windows has.
imports=$(x86_64-w64-mingw32-objdump -p build/windows/naldrix.exe |
  sed -n 's/^\tDLL Name: //p' | tr '[:upper:]' '[:lower:]' | LC_ALL=C sort | tr '\n' ' ')
if [ "$imports" != "comdlg32.dll kernel32.dll msvcrt.dll user32.dll " ]; then
  echo "naldrix.exe needs more than the system's DLLs: $imports" >&2
  exit 1
fi
# The batch program, too, with threads of the system's own.
imports=$(x86_64-w64-mingw32-objdump -p build/windows/naldrix-batch.exe |
  sed -n 's/^\tDLL Name: //p' | tr '[:upper:]' '[:lower:]' | LC_ALL=C sort | tr '\n' ' ')
if [ "$imports" != "kernel32.dll msvcrt.dll " ]; then
  echo "naldrix-batch.exe needs more than the system's DLLs: $imports" >&2
  exit 1
fi
# The zip holds the exes and the README in one folder.
package=$(ls build/windows/naldrix-*-windows-x64.zip)
folder=$(basename "$package" .zip)
contents=$(cmake -E tar tf "$package" | LC_ALL=C sort | tr '\n' ' ')
if [ "$contents" != "$folder/README.md $folder/naldrix-batch.exe $folder/naldrix.exe " ]; then
  echo "$package holds: $contents" >&2
  exit 1
fi

# The native program the Windows one is compared with, and the generator of
# the large designs both convert (the native stage has usually built them).
scripts/setup.sh g++ libgtest-dev
[ -f build/default/build.ninja ] || cmake --preset default
cmake --build --preset default --target naldrix make_large_designs

timeout 900 tests/wine/run_tests.sh build/windows build/default/naldrix build/artifacts
