# Sourced by run_tests.sh: the Windows program started without an argument,
# under Wine on the Xvfb display, driven with xdotool like a user would: it
# opens the file-open dialog, and after the conversion shows the message box.
# window_probe.exe reads what the windows hold.

readonly DIALOG_TITLE="Selecteer PEC bestand"
readonly CAPTION_WRITTEN="Naldrix schreef:"
readonly CAPTION_NOT_WRITTEN="Naldrix schreef NIET:"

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
  # Wine labels the box in its UI language: Dutch here, English elsewhere.
  check "dialog: the read-only box is hidden" has_match "$probe" '^child Button 0 .*\(read-only\|Alleen-lezen\)'
}

# field_holds TEXT: the dialog's file name field holds TEXT within a few
# seconds.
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
  local attempt
  for ((attempt = 0; attempt < 4; attempt++)); do
    # The dialog can show before it takes keys, and a busy machine can lose
    # the focus: give it the keyboard again before every try.
    focus_window "$1"
    xdotool key End shift+Home BackSpace
    xdotool type --delay 50 "$2"
    if field_holds "$2"; then
      xdotool key Return
      return 0
    fi
  done
  grep -a "^child Edit" "$WORK/dialog.probe"
  return 1
}

# unix_path WINDOWS_PATH: the Unix path of a path on Wine's drive Z:.
unix_path() {
  local path=${1#Z:}
  printf '%s' "${path//\\//}"
}

# only_banner RUN: the program started as RUN has printed the banner and
# nothing else so far.
only_banner() { tr -d '\r' <"$1.out" | cmp -s "$BANNER" -; }

# dialog_case DESCRIPTION NAME CAPTION BOX_PATH EXPECTED SCREENSHOT [inspect]
#   Chooses $WORK/dialog/NAME. The box must have CAPTION and show BOX_PATH;
#   EXPECTED is the PES file that must be written (the native program's) or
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
    screenshot windows-dialog.png "$DIALOG_TITLE"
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
    has_line "$probe" "child Static 1 $box_path"
  check "dialog $description: the box has no owner" has_line "$probe" "owner none"
  check "dialog $description: the box has one button, OK" \
    test "$(count_matches "$probe" '^child Button') $(count_matches "$probe" '^child Button 1 OK$')" = "1 1"
  check "dialog $description: only the banner on the console while the box is open" \
    only_banner "$run"
  screenshot "$shot" "$caption"

  focus_window "$box"
  xdotool key Return
  if ! wait_for_exit "$run"; then
    fail "dialog $description: the program did not end after the box was closed"
    reset_wine
    return
  fi
  tr -d '\r' <"$run.out" >"$run.txt"
  check "dialog $description: exit code 0" test "$(cat "$run.rc")" = 0
  if [ "${expected:0:1}" != - ]; then
    check "dialog $description: only the banner on the console" only_banner "$run"
    check "dialog $description: the PES file that the box names is the native program's" \
      cmp -s "$expected" "$(unix_path "$box_path")"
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
  local folder=$WORK/dialog name
  mkdir -p "$folder"
  for name in "${NAMES_OUTSIDE_ASCII[@]}" "$ALPHA_NAME"; do cp "$FIXTURES/tall.pec" "$folder/$name.pec"; done
  cp "$FLOWER" "$folder/a.pec"
  printf 'an older file\n' >"$folder/a.pes"
  cp "$FIXTURES/bad_magic.pec" "$folder/broken.pec"
  cp "$FLOWER" "$folder/blocked.pec"
  mkdir "$folder/blocked.pes"
  chmod u+w "$folder"/*.pec

  dialog_case "converts" "$DUTCH_NAME.pec" "$CAPTION_WRITTEN" \
    "$(windows_path "$folder/$DUTCH_NAME.pes")" "$(expected_pes "$DUTCH_NAME")" windows-box-written.png inspect
  dialog_case "the name $GREEK_NAME" "$GREEK_NAME.pec" "$CAPTION_WRITTEN" \
    "$(windows_path "$folder/$GREEK_NAME.pes")" "$(expected_pes "$GREEK_NAME")" windows-box-greek.png
  dialog_case "the name $CHINESE_NAME" "$CHINESE_NAME.pec" "$CAPTION_WRITTEN" \
    "$(windows_path "$folder/$CHINESE_NAME.pes")" "$(expected_pes "$CHINESE_NAME")" windows-box-chinese.png
  dialog_case "$ALPHA_NAME.pec beside a.pec" "$ALPHA_NAME.pec" "$CAPTION_WRITTEN" \
    "$(windows_path "$folder/$ALPHA_NAME.pes")" "$(expected_pes "$ALPHA_NAME")" windows-box-alpha.png
  check "dialog $ALPHA_NAME.pec beside a.pec: a.pes is untouched" test "$(cat "$folder/a.pes")" = "an older file"
  dialog_case "not a PEC file" broken.pec "$CAPTION_NOT_WRITTEN" \
    "$(windows_path "$folder/broken.pec")" -6 windows-box-not-written.png
  dialog_case "output cannot be written" blocked.pec "$CAPTION_NOT_WRITTEN" \
    "$(windows_path "$folder/blocked.pes")" -3 windows-box-not-written-output.png

  # A name typed with trailing spaces or dots names the file without them,
  # as the system opens it: here a design saved under a PES name, which is
  # refused and stays as it was.
  cp "$FIXTURES/tall.pec" "$folder/mis.pes"
  cp "$FIXTURES/tall.pec" "$folder/x.pes"
  cp "$FLOWER" "$folder/trail.pec"
  chmod u+w "$folder"/*.pes "$folder/trail.pec"
  dialog_case "a name with a trailing space" "mis.pes " "$CAPTION_NOT_WRITTEN" \
    "$(windows_path "$folder/mis.pes")" -3 windows-box-trailing-space.png
  dialog_case "a name in capitals with trailing spaces" "MIS.PES  " "$CAPTION_NOT_WRITTEN" \
    "$(windows_path "$folder/MIS.pes")" -3 windows-box-trailing-spaces.png
  dialog_case "a name with a trailing dot" "x.pes." "$CAPTION_NOT_WRITTEN" \
    "$(windows_path "$folder/x.pes")" -3 windows-box-trailing-dot.png
  check "dialog names with trailing spaces and dots: the designs stay as they were" \
    test "$(cksum <"$folder/mis.pes") $(cksum <"$folder/x.pes")" = "$(cksum <"$FIXTURES/tall.pec") $(cksum <"$FIXTURES/tall.pec")"
  dialog_case "trail.pec. as trail.pec" "trail.pec." "$CAPTION_WRITTEN" \
    "$(windows_path "$folder/trail.pes")" "$EXPECTED_FLOWER_PES" windows-box-trailing-dot-written.png
  dialog_cancel_case
}
