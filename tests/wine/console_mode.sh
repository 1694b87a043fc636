# Sourced by run_tests.sh: the Windows program in argument mode in a console
# of its own, as a double-click or a drop on the exe starts it, against one
# it shares with cmd. console_probe.exe starts it, reads its console, tells
# whether it reads a key from it, and presses Enter there. First the console
# layer's writes themselves, through console_write_probe.exe.

readonly CONSOLE_PROBE=$WINDOWS_BUILD/tests/wine/console_probe.exe
readonly CONSOLE_WRITE_PROBE=$WINDOWS_BUILD/tests/wine/console_write_probe.exe

# probe_says RUN: the first line console_probe has printed for RUN once it
# knows ("waiting", "ended CODE" or "still running"), within the bound.
probe_says() {
  local tenth
  for ((tenth = 0; tenth < WINDOW_TIMEOUT_TENTHS; tenth++)); do
    if [ -s "$1.out" ]; then
      head -n 1 "$1.out" | tr -d '\r'
      return 0
    fi
    [ -s "$1.rc" ] && break
    sleep 0.1
  done
  echo "nothing"
}

# console_run RUN COMMAND_LINE: starts the command in a console of its own,
# in $WORK/console. The probe's standard input is the pipe RUN.go: a line
# there presses Enter in a console that waits (console_go).
console_run() {
  local run=$1
  rm -f "$run.out" "$run.rc" "$run.go"
  mkfifo "$run.go"
  (
    cd "$WORK/console" || exit 1
    exec 3<>"$run.go"  # open at both ends: no wait for a writer
    status=0
    timeout 120 "$WINE" "$CONSOLE_PROBE" "$2" <&3 >"$run.out" 2>>"$WORK/wine-stderr.log" || status=$?
    echo "$status" >"$run.rc"
  ) >/dev/null 2>&1 &
  started_pids+=("$!")
}

# console_go RUN: the probe of RUN presses Enter in the waiting console.
console_go() { echo go >"$1.go"; }

# The screen's lines that console_probe printed for RUN, blank ones left out.
probe_screen() { sed -n 's/^screen //p' "$1.out" | tr -d '\r' | sed '/^$/d'; }

# The width of the screen of RUN, in characters.
probe_columns() { sed -n 's/^columns //p' "$1.out" | tr -d '\r'; }

# The lines of RUN's screen: a full row goes on in the next (where a line
# has a blank at the screen's edge, it shows as two).
probe_lines() {
  local columns row line=""
  columns=$(probe_columns "$1")
  while IFS= read -r row; do
    line+=$row
    if [ "${#row}" -lt "$columns" ]; then
      printf '%s\n' "$line"
      line=""
    fi
  done < <(sed -n 's/^screen //p' "$1.out" | tr -d '\r')
  [ -z "$line" ] || printf '%s\n' "$line"
}

# in_rows COLUMNS: the lines on standard input as a screen of that width
# shows them, a longer line going on in the next row.
in_rows() {
  local line
  while IFS= read -r line; do
    while [ "${#line}" -gt "$1" ]; do
      printf '%s\n' "${line:0:$1}"
      line=${line:$1}
    done
    printf '%s\n' "$line"
  done
}

# A failure waits after the error line, reading the console, until Enter is
# pressed there.
own_console_failure_case() {
  local run=$WORK/console-failure said window
  console_run "$run" "\"$(windows_path "$NALDRIX_EXE")\" \"$(windows_path "$WORK/console/missing.pec")\""
  said=$(probe_says "$run")
  check "own console, a failure: the program waits for a key (said: $said)" test "$said" = waiting
  if [ "$said" != waiting ]; then
    reset_wine
    return
  fi
  check "own console, a failure: the error line, then the line that asks for Enter" \
    test "$(probe_screen "$run" | tail -n 2)" = "$ERROR_LINE_PREFIX-3"$'\n'"$PRESS_ENTER_LINE"
  if window=$(wait_for_window 'naldrix\.exe' "$run"); then
    screenshot windows-console-waiting.png "$(windows_path "$NALDRIX_EXE")"
  else
    fail "own console, a failure: no console window"
  fi
  console_go "$run"
  wait_for_exit "$run"
  check "own console, a failure: Enter ends the program with exit code 0" \
    test "$(tr -d '\r' <"$run.out" | tail -n 1)" = "ended 0"
}

# In another language of the user's, the line that asks for Enter is in
# that language (the first of the UI languages that the programs have);
# the program's own lines stay as they stand.
#   own_console_language_case LOCALE LINE
own_console_language_case() {
  local run=$WORK/console-language said
  WINE_LOCALE=$1 console_run "$run" "\"$(windows_path "$NALDRIX_EXE")\" \"$(windows_path "$WORK/console/missing.pec")\""
  said=$(probe_says "$run")
  check "own console in $1, a failure: the program waits for a key (said: $said)" test "$said" = waiting
  if [ "$said" != waiting ]; then
    reset_wine
    return
  fi
  check "own console in $1, a failure: the error line as it stands, then \"$2\"" \
    test "$(probe_screen "$run" | tail -n 2)" = "$ERROR_LINE_PREFIX-3"$'\n'"$2"
  console_go "$run"
  wait_for_exit "$run" || reset_wine
}

# ending_case DESCRIPTION COMMAND_LINE: the command ends by itself.
ending_case() {
  local run=$WORK/console-ending said
  console_run "$run" "$2"
  said=$(probe_says "$run")
  check "$1: ends by itself with exit code 0 (said: $said)" test "$said" = "ended 0"
  wait_for_exit "$run" || reset_wine
}

# The 7th text of console_write_probe.exe (see there), 24,007 bytes.
console_write_long_text() {
  local text="7 lang" i
  for ((i = 0; i < 4800; i++)); do text+="刺é"; done
  printf '%s' "$text"
}

# The texts of console_write_probe.exe as a screen shows them, in the order
# written: the 6th rewritten after its '\r'.
console_write_screen_lines() {
  printf '%s\n' "1 buffered" "2 direct" "3 error" "4 kapot één κέντημα 刺绣" "5 één κ 刺绣 😀" \
    "6 klaar 3/3, 0 geweigerd" "$(console_write_long_text)" "8 einde"
}

# Its standard output as a file holds it: the bytes as written, with the C
# library's CR before each LF (standard error goes elsewhere).
console_write_file_bytes() {
  printf '%s\r\n' "1 buffered" "2 direct" "4 kapot één κέντημα 刺绣" "5 één κ 刺绣 😀"
  printf '\r6 klaar 1/3, 0 geweigerd\r6 klaar 3/3\r\n'
  printf '%s\r\n' "$(console_write_long_text)" "8 einde"
}

# The console layer's writes: on a console the letters of every language,
# also when a write ends inside a character, the order of buffered and
# direct output, '\r', and one text longer than a piece for the console; in
# a file the UTF-8 bytes.
console_write_cases() {
  local run=$WORK/console-write said
  console_run "$run" "\"$(windows_path "$CONSOLE_WRITE_PROBE")\""
  said=$(probe_says "$run")
  check "console writes: the probe waits after its texts (said: $said)" test "$said" = waiting
  if [ "$said" != waiting ]; then
    reset_wine
    return
  fi
  console_write_screen_lines | in_rows "$(probe_columns "$run")" >"$run.expected"
  probe_screen "$run" >"$run.screen"
  check "console writes: the screen shows every text as written, in order ($(diff "$run.expected" "$run.screen" | grep -c '^[<>]') rows differ)" \
    cmp -s "$run.expected" "$run.screen"
  console_go "$run"
  wait_for_exit "$run" || reset_wine

  run_windows_program "$run.file" "$CONSOLE_WRITE_PROBE"
  console_write_file_bytes >"$run.expected-file"
  check "console writes: standard output to a file holds the UTF-8 bytes as written" \
    cmp -s "$run.expected-file" "$run.file"
}

run_console_tests() {
  mkdir -p "$WORK/console"
  cp "$FLOWER" "$WORK/console/flower.pec"
  local exe
  exe=$(windows_path "$NALDRIX_EXE")

  console_write_cases
  own_console_failure_case
  own_console_language_case de_DE.UTF-8 "Drücken Sie die Eingabetaste, um dieses Fenster zu schließen."
  own_console_language_case fr_FR.UTF-8 "Appuyez sur Entrée pour fermer cette fenêtre."
  ending_case "own console, a success" "\"$exe\" \"$(windows_path "$WORK/console/flower.pec")\""
  check "own console, a success: the PES file is written" cmp -s "$EXPECTED_FLOWER_PES" "$WORK/console/flower.pes"
  ending_case "from cmd /c, a failure" "cmd /c \"\"$exe\" \"$(windows_path "$WORK/console/missing.pec")\"\""
}
