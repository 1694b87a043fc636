#!/usr/bin/env bash
# The Windows program: cross-built with MinGW-w64 (static, nothing but the
# system's own DLLs), packaged as a zip and as an installer (nsis) with
# Explorer's DLLs, and tested under Wine against the native build, on an
# Xvfb display for the dialog mode. Screenshots of the dialog and the boxes
# land in build/artifacts/.
#
# The build folders can be others (for a second tree of builds beside the
# usual one): NALDRIX_WINDOWS_BUILD (build/windows), NALDRIX_NATIVE_BUILD
# (build/default) and NALDRIX_ARTIFACTS (build/artifacts).
set -euo pipefail
cd "$(dirname "$0")/../.."
windows_build=${NALDRIX_WINDOWS_BUILD:-build/windows}
native_build=${NALDRIX_NATIVE_BUILD:-build/default}
artifacts=${NALDRIX_ARTIFACTS:-build/artifacts}

# Besides wine64: its fonts and the X libraries its display driver loads when
# they are there (libwine only recommends them, and setup.sh installs no
# recommends); inotifywait sees whether a device's file is ever opened;
# makensis builds the installer; localedef (locales) makes the locales in
# which Wine gives the programs their UI languages.
scripts/setup.sh cmake ninja-build python3 locales g++-mingw-w64-x86-64-posix nsis \
  wine64 fonts-wine libxrender1 libxrandr2 libxi6 libxcursor1 libxfixes3 libxcomposite1 \
  libxinerama1 xvfb xdotool imagemagick fonts-wqy-microhei inotify-tools
cmake --preset windows -B "$windows_build"
cmake --build "$windows_build"
cmake --build "$windows_build" --target package

# The exe asks only for DLLs that every Windows has; the dialog's and the
# box's (comdlg32, user32) it loads itself, in dialog mode only.
exe=$windows_build/naldrix.exe
imports=$(x86_64-w64-mingw32-objdump -p "$exe" |
  sed -n 's/^\tDLL Name: //p' | tr '[:upper:]' '[:lower:]' | LC_ALL=C sort | tr '\n' ' ')
if [ "$imports" != "kernel32.dll msvcrt.dll " ]; then
  echo "naldrix.exe imports more than the system's DLLs it needs at start: $imports" >&2
  exit 1
fi
# The batch program, too, with threads of the system's own.
imports=$(x86_64-w64-mingw32-objdump -p "$windows_build/naldrix-batch.exe" |
  sed -n 's/^\tDLL Name: //p' | tr '[:upper:]' '[:lower:]' | LC_ALL=C sort | tr '\n' ' ')
if [ "$imports" != "kernel32.dll msvcrt.dll " ]; then
  echo "naldrix-batch.exe needs more than the system's DLLs: $imports" >&2
  exit 1
fi
# The release exes carry no symbols and no debug sections.
for program in naldrix naldrix-batch; do
  if x86_64-w64-mingw32-objdump -f "$windows_build/$program.exe" | grep -q 'HAS_SYMS' ||
    x86_64-w64-mingw32-objdump -h "$windows_build/$program.exe" | grep -q '\.debug'; then
    echo "$program.exe is not stripped" >&2
    exit 1
  fi
done
# Explorer's DLLs, too, with the C++ runtime linked in; each exports what
# COM asks of a server.
for dll in naldrix-thumbnails:"gdi32.dll kernel32.dll msvcrt.dll " \
  naldrix-menu:"kernel32.dll msvcrt.dll ole32.dll shell32.dll "; do
  file=$windows_build/explorer/${dll%%:*}-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows_build/CMakeCache.txt").dll
  imports=$(x86_64-w64-mingw32-objdump -p "$file" |
    sed -n 's/^\tDLL Name: //p' | tr '[:upper:]' '[:lower:]' | LC_ALL=C sort | tr '\n' ' ')
  if [ "$imports" != "${dll#*:}" ]; then
    echo "$file needs other DLLs than the system's own it should: $imports" >&2
    exit 1
  fi
  exports=$(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\t\[ *[0-9]*\] \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p' | LC_ALL=C sort | tr '\n' ' ')
  if [ "$exports" != "DllCanUnloadNow DllGetClassObject " ] ||
    x86_64-w64-mingw32-objdump -h "$file" | grep -q '\.debug'; then
    echo "$file exports $exports, or is not stripped" >&2
    exit 1
  fi
done
# Every program and DLL asks for ASLR (DYNAMIC_BASE, 0x40) with 64-bit
# entropy (HIGH_ENTROPY_VA, 0x20) and DEP (NX_COMPAT, 0x100) in its PE
# header, as the build asks the linker whatever its defaults.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows_build/CMakeCache.txt")
for file in "$windows_build/naldrix.exe" "$windows_build/naldrix-batch.exe" "$windows_build/naldrix-setup.exe" \
  "$windows_build/explorer/naldrix-thumbnails-$version.dll" "$windows_build/explorer/naldrix-menu-$version.dll"; do
  flags=$(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^DllCharacteristics[[:space:]]*//p')
  if [ -z "$flags" ] || [ $(( 0x$flags & 0x160 )) -ne $(( 0x160 )) ]; then
    echo "$file lacks ASLR, high-entropy ASLR or DEP in its PE header: DllCharacteristics ${flags:-missing}" >&2
    exit 1
  fi
done
echo "ok   the programs, the installer and the DLLs ask for ASLR, high-entropy ASLR and DEP"
# No object waits through the C++ library's atomic waits (std::latch,
# std::barrier, std::counting_semaphore, atomic<T>::wait): its MinGW build
# can miss the wake-up there and wait for ever.
waiting=$(find "$windows_build" -name '*.obj' -exec x86_64-w64-mingw32-nm -A {} + 2>/dev/null |
  grep -E '__waiter_pool|__atomic_wait_address' | sed 's/:.*//' | LC_ALL=C sort -u || true)
if [ -n "$waiting" ]; then
  echo "these objects wait through the C++ library's atomic waits, which can miss a wake-up on Windows:" >&2
  echo "$waiting" >&2
  exit 1
fi
[ -f "$windows_build/naldrix-setup.exe" ] || { echo "no installer naldrix-setup.exe" >&2; exit 1; }

# The zip holds the exes, the user's page in each language and the licence
# in one folder; each page is UTF-8 with a byte order mark, which Notepad
# needs to show "één" as it is, and has Windows line ends only.
readmes="LEESMIJ.txt LIESMICH.txt LISEZMOI.txt README.txt"
package=$(realpath "$(ls "$windows_build"/naldrix-*-windows-x64.zip)")
folder=$(basename "$package" .zip)
contents=$(cmake -E tar tf "$package" | LC_ALL=C sort | tr '\n' ' ')
expected=$(for file in $readmes LICENSE naldrix-batch.exe naldrix.exe; do echo "$folder/$file"; done | LC_ALL=C sort | tr '\n' ' ')
if [ "$contents" != "$expected" ]; then
  echo "$package holds: $contents" >&2
  exit 1
fi
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$package")
for readme in $readmes; do
  page=$unpacked/$folder/$readme
  if [ "$(head -c 3 "$page" | od -A n -t x1 | tr -d ' ')" != efbbbf ] ||
    ! iconv -f UTF-8 -t UTF-8 -o /dev/null "$page"; then
    echo "$readme in the zip is not UTF-8 beginning with a byte order mark" >&2
    exit 1
  fi
  lines=$(wc -l <"$page")
  if [ "$lines" -lt 20 ] || [ "$(grep -c $'\r$' "$page")" -ne "$lines" ] ||
    [ "$(tr -cd '\r' <"$page" | wc -c)" -ne "$lines" ] || [ -n "$(tail -c 1 "$page" | tr -d '\n')" ]; then
    echo "$readme in the zip does not end every line in CR LF, with no other CR" >&2
    exit 1
  fi
done

# The native program the Windows one is compared with, its thumbnailer, whose
# pictures the Windows thumbnails are compared with, and the generator of
# the large designs both convert (the native stage has usually built them).
scripts/setup.sh g++ libgtest-dev libspng-dev pkgconf python3 gettext
[ -f "$native_build/build.ninja" ] || cmake --preset default -B "$native_build"
cmake --build "$native_build" --target naldrix naldrix-thumbnailer make_large_designs

timeout 900 tests/wine/run_tests.sh "$windows_build" "$native_build/naldrix" "$artifacts"
