# Sourced by run_tests.sh: the Windows program started without an argument,
# under Wine on the Xvfb display, driven with xdotool like a user would: it
# opens the file-open dialog, and after the conversion shows the message box.
# window_probe.exe reads what the windows hold.

readonly DIALOG_TITLE="Selecteer PEC bestand"
readonly CAPTION_WRITTEN="Naldrix schreef:"
readonly CAPTION_NOT_WRITTEN="Naldrix schreef NIET:"

# The probe's lines are in code page 1252; so are the expected texts.
ansi() { printf '%s' "$1" | iconv -f UTF-8 -t CP1252; }

# has_line FILE LINE: FILE holds exactly this line.
has_line() { LC_ALL=C grep -aqxF -- "$2" "$1"; }
# has_match FILE REGEX: a line of FILE matches.
has_match() { LC_ALL=C grep -aq -- "$2" "$1"; }
# count_matches FILE REGEX
count_matches() { LC_ALL=C grep -ac -- "$2" "$1"; }

# open_dialog RUN: starts the program in $WORK/dialog and waits for its
# dialog, whose window id it sets in dialog_id.
open_dialog() {
  start_windows_program "$1" "$WORK/dialog" "$NALDRIX_EXE"
  dialog_id=$(wait_for_window "^$DIALOG_TITLE\$" "$1")
}

# The dialog as it opens: no owner, the pattern in the file name field, the
# one filter chosen, no read-only box.
check_dialog_as_opened() {
  local probe=$WORK/dialog.probe
  probe_window "$DIALOG_TITLE" "$probe"
  check "dialog: has no owner window" has_line "$probe" "owner none"
  check "dialog: the file name field holds *.PEC" has_line "$probe" "child Edit 1 *.PEC"
  check "dialog: the PEC filter is chosen" \
    has_line "$probe" "child ComboBox 1 Brother, Babylock, Bernina (*.PEC)"
  check "dialog: the read-only box is hidden" has_match "$probe" '^child Button 0 .*read-only'
}

# field_holds TEXT: the dialog's file name field holds TEXT (code page 1252)
# within a few seconds.
field_holds() {
  local probe=$WORK/dialog.probe attempt
  for ((attempt = 0; attempt < 5; attempt++)); do
    probe_window "$DIALOG_TITLE" "$probe"
    has_line "$probe" "child Edit 1 $1" && return 0
    sleep 0.3
  done
  return 1
}

# choose_file DIALOG_ID PATH: types the path into the file name field and
# confirms; fails, printing what the field holds, when it does not come to
# hold the path. A letter outside ASCII typed right after xdotool has bound
# its key can get lost, so the keys go slowly and a lost one is retyped.
choose_file() {
  local expected attempt
  expected=$(ansi "$2")
  for ((attempt = 0; attempt < 4; attempt++)); do
    # The dialog can show before it takes keys, and a busy machine can lose
    # the focus: give it the keyboard again before every try.
    focus_window "$1"
    xdotool key End shift+Home BackSpace
    xdotool type --delay 50 "$2"
    if field_holds "$expected"; then
      xdotool key Return
      return 0
    fi
  done
  LC_ALL=C grep -a "^child Edit" "$WORK/dialog.probe" | iconv -f CP1252 -t UTF-8
  return 1
}

# only_banner RUN: the program started as RUN has printed the banner and
# nothing else so far.
only_banner() { tr -d '\r' <"$1.out" | cmp -s "$BANNER" -; }

# dialog_case DESCRIPTION NAME CAPTION BOX_PATH EXPECTED SCREENSHOT [inspect]
#   Chooses $WORK/dialog/NAME. The box must have CAPTION and show BOX_PATH;
#   EXPECTED is "written" (the PES file must equal the native program's) or
#   the result code of the error line that must follow the box. With
#   "inspect" the dialog is checked and photographed as it opens.
dialog_case() {
  local description=$1 name=$2 caption=$3 box_path=$4 expected=$5 shot=$6 inspect=${7:-}
  local run=$WORK/dialog-run probe=$WORK/box.probe box
  if ! open_dialog "$run"; then
    fail "dialog $description: no window titled '$DIALOG_TITLE' appeared"
    reset_wine
    return
  fi
  if [ "$inspect" = inspect ]; then
    check_dialog_as_opened
    screenshot windows-dialog.png
  fi
  local field
  if ! field=$(choose_file "$dialog_id" "$(windows_path "$WORK/dialog/$name")"); then
    fail "dialog $description: the typed path did not reach the file name field: $field"
    reset_wine
    return
  fi
  if ! box=$(wait_for_window "^Naldrix schreef" "$run"); then
    fail "dialog $description: no message box appeared"
    reset_wine
    return
  fi
  check "dialog $description: the box is captioned '$caption'" \
    test "$(window_title "$box")" = "$caption"
  probe_window "$caption" "$probe"
  check "dialog $description: the box shows $box_path" \
    has_line "$probe" "child Static 1 $(ansi "$box_path")"
  check "dialog $description: the box has no owner" has_line "$probe" "owner none"
  check "dialog $description: the box has one button, OK" \
    test "$(count_matches "$probe" '^child Button') $(count_matches "$probe" '^child Button 1 OK$')" = "1 1"
  check "dialog $description: only the banner on the console while the box is open" \
    only_banner "$run"
  screenshot "$shot"

  focus_window "$box"
  xdotool key Return
  if ! wait_for_exit "$run"; then
    fail "dialog $description: the program did not end after the box was closed"
    reset_wine
    return
  fi
  tr -d '\r' <"$run.out" >"$run.txt"
  check "dialog $description: exit code 0" test "$(cat "$run.rc")" = 0
  if [ "$expected" = written ]; then
    check "dialog $description: only the banner on the console" only_banner "$run"
    check "dialog $description: the PES file is the native program's" \
      cmp -s "$EXPECTED_DUTCH_PES" "$WORK/dialog/${name%.*}.pes"
  else
    check "dialog $description: the error line #$expected follows the box" \
      test "$(tail -n 1 "$run.txt")" = "$ERROR_LINE_PREFIX$expected"
  fi
  check "dialog $description: no temporary file left" \
    test -z "$(find "$WORK/dialog" -name '*.tmp')"
}

# Escape closes the dialog: the program ends with no box and no error line.
dialog_cancel_case() {
  local run=$WORK/cancel-run tenth box_seen=no files_before
  files_before=$(ls -A "$WORK/dialog")
  if ! open_dialog "$run"; then
    fail "dialog cancelled: no window titled '$DIALOG_TITLE' appeared"
    reset_wine
    return
  fi
  # Escape again, a few times at most, should a key press get lost while
  # the dialog is still getting ready.
  local attempt
  for ((attempt = 0; attempt < 4; attempt++)); do
    [ "$box_seen" = no ] || break
    focus_window "$dialog_id"
    xdotool key Escape
    for ((tenth = 0; tenth < WINDOW_TIMEOUT_TENTHS / 4; tenth += 2)); do
      [ -s "$run.rc" ] && break 2
      if xdotool search --name "^Naldrix schreef" >/dev/null 2>&1; then box_seen=yes; break; fi
      sleep 0.2
    done
  done
  check "dialog cancelled: no message box" test "$box_seen" = no
  if [ ! -s "$run.rc" ]; then
    fail "dialog cancelled: the program did not end"
    reset_wine
    return
  fi
  check "dialog cancelled: exit code 0" test "$(cat "$run.rc")" = 0
  check "dialog cancelled: only the banner on the console" only_banner "$run"
  check "dialog cancelled: nothing written" test "$(ls -A "$WORK/dialog")" = "$files_before"
}

run_dialog_mode_tests() {
  local folder=$WORK/dialog
  mkdir -p "$folder"
  cp "$FIXTURES/tall.pec" "$folder/$DUTCH_NAME_UTF8.pec"
  cp "$FIXTURES/bad_magic.pec" "$folder/broken.pec"
  cp "$FLOWER" "$folder/blocked.pec"
  mkdir "$folder/blocked.pes"
  chmod u+w "$folder"/*.pec

  dialog_case "converts" "$DUTCH_NAME_UTF8.pec" "$CAPTION_WRITTEN" \
    "$(windows_path "$folder/$DUTCH_NAME_UTF8.pes")" written windows-box-written.png inspect
  dialog_case "not a PEC file" broken.pec "$CAPTION_NOT_WRITTEN" \
    "$(windows_path "$folder/broken.pec")" -6 windows-box-not-written.png
  dialog_case "output cannot be written" blocked.pec "$CAPTION_NOT_WRITTEN" \
    "$(windows_path "$folder/blocked.pes")" -3 windows-box-not-written-output.png
  dialog_cancel_case
}
