#!/usr/bin/env bash
# The tests of the Windows programs under Wine: what the exe tells the system
# about itself, argument mode against the native program, long paths, a
# console of its own against a shared one, dialog mode on an Xvfb display
# driven with xdotool, the batch program, names that the system takes
# otherwise than they read, then the installer, with Explorer's menu and
# thumbnails as it registers them.
#
#   tests/wine/run_tests.sh WINDOWS_BUILD_DIR NATIVE_EXE ARTIFACTS_DIR
#
# Wine gets a prefix of its own in a temporary folder, which is removed with
# its server and the display when the tests end. Screenshots of the dialog, the
# boxes and the console go to ARTIFACTS_DIR.
set -uo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 WINDOWS_BUILD_DIR NATIVE_EXE ARTIFACTS_DIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$here/../.." && pwd)
WINDOWS_BUILD=$(cd "$1" && pwd)
NATIVE_EXE=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
ARTIFACTS=$(mkdir -p "$3" && cd "$3" && pwd)
NALDRIX_EXE=$WINDOWS_BUILD/naldrix.exe
NALDRIX_BATCH_EXE=$WINDOWS_BUILD/naldrix-batch.exe
WINDOWS_PROBE=$WINDOWS_BUILD/tests/wine/window_probe.exe
SAMPLES=$ROOT/../shared/samples

for program in "$NALDRIX_EXE" "$NALDRIX_BATCH_EXE" "$WINDOWS_BUILD"/tests/wine/{window,console,console_write,resource,command_line,long_path,file_layer,menu,thumbnail}_probe.exe \
  "$WINDOWS_BUILD/naldrix-setup.exe" "$NATIVE_EXE"; do
  [ -f "$program" ] || { echo "missing: $program" >&2; exit 1; }
done

WORK=$(mktemp -d)
source "$here/wine_session.sh"
source "$here/fixtures.sh"
source "$here/exe_facts.sh"
source "$here/argument_mode.sh"
source "$here/long_paths.sh"
source "$here/console_mode.sh"
source "$here/dialog_mode.sh"
source "$here/batch_mode.sh"
source "$here/file_names.sh"
source "$here/installer.sh"

cleanup() {
  stop_wine_session
  # The full disk's tmpfs, where a run ended before its case did.
  if mountpoint -q "$WORK/batch/full" 2>/dev/null; then umount -l "$WORK/batch/full"; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

rm -f "$ARTIFACTS"/windows-*.png
make_fixtures || exit 1
start_display || exit 1
start_wine || exit 1

run_exe_facts_tests
run_argument_mode_tests
run_long_path_tests
run_console_tests
run_dialog_mode_tests
run_batch_mode_tests
run_file_name_tests
run_installer_tests

if [ "$failures" -ne 0 ]; then
  echo "Wine's last messages:"
  tail -n 20 "$WORK/wine-stderr.log" 2>/dev/null
  echo "$failures Windows checks failed"
  exit 1
fi
echo "All Windows checks passed; screenshots in $ARTIFACTS"
