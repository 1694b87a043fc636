# Sourced by run_tests.sh: the Windows program in argument mode in a console
# of its own, as a double-click or a drop on the exe starts it, against one
# it shares with cmd. console_probe.exe starts it and reads its console.

readonly CONSOLE_PROBE=$WINDOWS_BUILD/tests/wine/console_probe.exe
# How long the console must stay unchanged while the program runs before
# the program is taken to wait; for the runs that must end by themselves,
# longer than any of them takes.
readonly QUIET_MS_WAITING=2000
readonly QUIET_MS_ENDING=20000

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

# console_run RUN QUIET_MS COMMAND_LINE: starts the command in a console of
# its own, in $WORK/console.
console_run() {
  start_windows_program "$1" "$WORK/console" "$CONSOLE_PROBE" "$2" "$3"
}

# A failure waits after the error line until Enter is pressed in its window.
own_console_failure_case() {
  local run=$WORK/console-failure said screen window
  console_run "$run" "$QUIET_MS_WAITING" "\"$(windows_path "$NALDRIX_EXE")\" \"$(windows_path "$WORK/console/missing.pec")\""
  said=$(probe_says "$run")
  check "own console, a failure: the program waits" test "$said" = waiting
  if [ "$said" != waiting ]; then
    reset_wine
    return
  fi
  screen=$(sed -n 's/^screen //p' "$run.out" | tr -d '\r' | sed '/^$/d' | tail -n 2)
  check "own console, a failure: the error line, then the line that asks for Enter" \
    test "$screen" = "$ERROR_LINE_PREFIX-3"$'\n'"$PRESS_ENTER_LINE"
  if ! window=$(wait_for_window 'naldrix\.exe' "$run"); then
    fail "own console, a failure: no console window"
    reset_wine
    return
  fi
  screenshot windows-console-waiting.png
  # Enter again, a few times at most, should a key press get lost.
  local attempt tenth
  for ((attempt = 0; attempt < 3; attempt++)); do
    focus_window "$window"
    xdotool key Return
    for ((tenth = 0; tenth < 30; tenth++)); do
      [ -s "$run.rc" ] && break 2
      sleep 0.1
    done
  done
  wait_for_exit "$run"
  check "own console, a failure: Enter ends the program with exit code 0" \
    test "$(tr -d '\r' <"$run.out" | tail -n 1)" = "ended 0"
}

# ending_case DESCRIPTION COMMAND_LINE: the command ends by itself.
ending_case() {
  local run=$WORK/console-ending said
  console_run "$run" "$QUIET_MS_ENDING" "$2"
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
