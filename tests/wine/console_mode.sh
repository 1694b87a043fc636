# Sourced by run_tests.sh: the Windows program in argument mode in a console
# of its own, as a double-click or a drop on the exe starts it, against one
# it shares with cmd. console_probe.exe starts it, reads its console, tells
# whether it reads a key from it, and presses Enter there.

readonly CONSOLE_PROBE=$WINDOWS_BUILD/tests/wine/console_probe.exe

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

# ending_case DESCRIPTION COMMAND_LINE: the command ends by itself.
ending_case() {
  local run=$WORK/console-ending said
  console_run "$run" "$2"
  said=$(probe_says "$run")
  check "$1: ends by itself with exit code 0 (said: $said)" test "$said" = "ended 0"
  wait_for_exit "$run" || reset_wine
}

run_console_tests() {
  mkdir -p "$WORK/console"
  cp "$FLOWER" "$WORK/console/flower.pec"
  local exe
  exe=$(windows_path "$NALDRIX_EXE")

  own_console_failure_case
  ending_case "own console, a success" "\"$exe\" \"$(windows_path "$WORK/console/flower.pec")\""
  check "own console, a success: the PES file is written" cmp -s "$EXPECTED_FLOWER_PES" "$WORK/console/flower.pes"
  ending_case "from cmd /c, a failure" "cmd /c \"\"$exe\" \"$(windows_path "$WORK/console/missing.pec")\"\""
}
