# Sourced by run_tests.sh: naldrix-batch.exe under Wine. Files and a folder
# as arguments, names outside ASCII, against the native naldrix given the
# same files; and the wait for Enter in a console of its own.
#
# Needs: NALDRIX_BATCH_EXE, and the fixtures.

readonly BATCH_PRESS_ENTER="Druk op Enter om af te sluiten."
# Outside the ANSI code page (1252): only the wide command line carries it.
readonly WIDE_NAME_UTF8="Ωμέγα ŝ"

# batch_expect NAME SOURCE: the PES file that the native naldrix writes for
# SOURCE as NAME (for a name outside ASCII: as the Windows program sees it
# in code page 1252), in $WORK/batch-native.
batch_expect() {
  local native=$WORK/batch-native/$1
  cp "$2" "$native"
  chmod u+w "$native"
  timeout "$WINE_RUN_TIMEOUT" "$NATIVE_EXE" "$native" >/dev/null </dev/null
}

# same_pes WINDOWS_PES NATIVE_NAME: the Windows program's file is the native one's.
same_pes() { cmp -s "$1" "$WORK/batch-native/${2%.*}.pes"; }

no_temporary_files() { test -z "$(find "$WORK/batch" -name '*.tmp')"; }

batch_arguments_case() {
  local out=$WORK/batch-run status=0 text
  run_windows_program "$out.raw" "$NALDRIX_BATCH_EXE" \
    "$(windows_path "$WORK/batch/one.pec")" "$(windows_path "$WORK/batch/collection")" \
    --overview "$(windows_path "$WORK/batch/overview.html")" || status=$?
  tr -d '\r' <"$out.raw" >"$out.txt"
  text=$out.txt
  check "batch: exit code 1 for a refused design among them (was $status)" test "$status" = 1
  check "batch: a file given converts as the native program does" same_pes "$WORK/batch/one.pes" one.pec
  check "batch: a folder's design converts as the native program does" \
    same_pes "$WORK/batch/collection/flower.pes" flower.pec
  check "batch: a design in a subfolder with a name outside ASCII, in the design name too" \
    same_pes "$WORK/batch/collection/sub/$DUTCH_NAME.pes" "${ANSI_NAME[$DUTCH_NAME]}.PEC"
  check "batch: a name outside the ANSI code page, found in a folder" \
    same_pes "$WORK/batch/collection/$WIDE_NAME_UTF8.pes" wide-in-folder.pec
  local large
  for large in $LARGE_DESIGNS; do
    check "batch: large design $large" same_pes "$WORK/batch/collection/${large%.*}.pes" "$large"
  done
  check "batch: the refused design is listed with its reason" \
    grep -qF "  geweigerd: $(windows_path "$WORK/batch/collection/sub/broken.pec"): not_pec (" "$text"
  check "batch: the summary counts them" grep -Eq '^  geschreven +6$' "$text"
  check "batch: nothing written for the refused design" test ! -e "$WORK/batch/collection/sub/broken.pes"
  check "batch: no temporary file left" no_temporary_files
  check "batch: the overview links to the PES file under its UTF-8 name" \
    grep -qF 'href="collection/sub/%C3%A9%C3%A9n%20bloem.pes"' "$WORK/batch/overview.html"
}

# A name that code page 1252 cannot hold, given as an argument: it reaches
# the program through the wide command line.
batch_wide_argument_case() {
  local status=0
  run_windows_program "$WORK/batch-wide.out" "$NALDRIX_BATCH_EXE" \
    "$(windows_path "$WORK/batch/$WIDE_NAME_UTF8.pec")" || status=$?
  check "batch: a name outside the ANSI code page as an argument: exit code 0 (was $status)" test "$status" = 0
  check "batch: a name outside the ANSI code page as an argument: its PES file" \
    same_pes "$WORK/batch/$WIDE_NAME_UTF8.pes" wide-argument.pec
}

# In a console of its own (a drop on the exe) the summary stays until Enter.
# console_probe.exe and console_run come with the console tests.
batch_own_console_case() {
  if ! declare -F console_run >/dev/null || [ ! -f "${CONSOLE_PROBE:-}" ]; then
    echo "skip batch: the wait in a console of its own (needs console_probe.exe and console_mode.sh)"
    return
  fi
  local run=$WORK/batch-console said screen window
  mkdir -p "$WORK/console"  # where console_run starts its programs
  console_run "$run" "$QUIET_MS_WAITING" \
    "\"$(windows_path "$NALDRIX_BATCH_EXE")\" \"$(windows_path "$WORK/batch/console")\""
  said=$(probe_says "$run")
  check "batch, own console: waits after the summary (said: $said)" test "$said" = waiting
  if [ "$said" != waiting ]; then
    reset_wine
    return
  fi
  screen=$(sed -n 's/^screen //p' "$run.out" | tr -d '\r' | sed '/^$/d')
  check "batch, own console: the summary, then the line that asks for Enter" \
    test "$(printf '%s\n' "$screen" | grep -E '^  geschreven +1$' | wc -l) $(printf '%s\n' "$screen" | tail -n 1)" = "1 $BATCH_PRESS_ENTER"
  if ! window=$(wait_for_window 'naldrix-batch\.exe' "$run"); then
    fail "batch, own console: no console window"
    reset_wine
    return
  fi
  screenshot windows-batch-console-waiting.png
  focus_window "$window"
  xdotool key Return
  wait_for_exit "$run"
  check "batch, own console: Enter ends it with exit code 0" test "$(tr -d '\r' <"$run.out" | tail -n 1)" = "ended 0"
  check "batch, own console: the PES file is written" same_pes "$WORK/batch/console/flower.pes" flower.pec
}

run_batch_mode_tests() {
  local folder=$WORK/batch
  mkdir -p "$folder/collection/sub" "$folder/console" "$WORK/batch-native"
  cp "$FLOWER" "$folder/one.pec"
  cp "$FLOWER" "$folder/collection/flower.pec"
  cp "$FLOWER" "$folder/console/flower.pec"
  cp "$FIXTURES/tall.pec" "$folder/collection/sub/$DUTCH_NAME.PEC"
  cp "$FIXTURES/bad_magic.pec" "$folder/collection/sub/broken.pec"
  cp "$FLOWER" "$folder/collection/$WIDE_NAME_UTF8.pec"
  cp "$FLOWER" "$folder/$WIDE_NAME_UTF8.pec"
  local large
  for large in $LARGE_DESIGNS; do cp "$FIXTURES/$large" "$folder/collection/"; done
  chmod -R u+w "$folder"

  batch_expect one.pec "$FLOWER"
  batch_expect flower.pec "$FLOWER"
  batch_expect "${ANSI_NAME[$DUTCH_NAME]}.PEC" "$FIXTURES/tall.pec"
  batch_expect wide-in-folder.pec "$FLOWER"
  batch_expect wide-argument.pec "$FLOWER"
  for large in $LARGE_DESIGNS; do batch_expect "$large" "$FIXTURES/$large"; done

  batch_arguments_case
  batch_wide_argument_case
  batch_own_console_case
}
