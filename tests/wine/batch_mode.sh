# Sourced by run_tests.sh: naldrix-batch.exe under Wine. Files and a folder
# as arguments, names outside ASCII, against the native naldrix given the
# same files; a disk that fills during the run; and the wait for Enter in a
# console of its own.
#
# Needs: NALDRIX_BATCH_EXE, and the fixtures.

# Outside the ANSI code page (1252): only the wide command line carries it.
readonly WIDE_NAME_UTF8="Ωμέγα ŝ"

# batch_expect NAME SOURCE: the PES file that the native naldrix writes for
# SOURCE as NAME, in $WORK/batch-native.
batch_expect() {
  local native=$WORK/batch-native/$1
  cp "$2" "$native"
  chmod u+w "$native"
  timeout "$WINE_RUN_TIMEOUT" "$NATIVE_EXE" "$native" >/dev/null </dev/null
}

# same_pes WINDOWS_PES NATIVE_NAME: the Windows program's file is the native one's.
same_pes() { cmp -s "$1" "$WORK/batch-native/${2%.*}.pes"; }

# same_as_either FILE ONE OTHER: FILE holds the bytes of ONE or of OTHER.
same_as_either() { cmp -s "$1" "$2" || cmp -s "$1" "$3"; }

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
    same_pes "$WORK/batch/collection/sub/$DUTCH_NAME.pes" "$DUTCH_NAME.PEC"
  check "batch: a name outside the ANSI code page, found in a folder" \
    same_pes "$WORK/batch/collection/$WIDE_NAME_UTF8.pes" wide-in-folder.pec
  local large
  for large in $LARGE_DESIGNS; do
    check "batch: large design $large" same_pes "$WORK/batch/collection/${large%.*}.pes" "$large"
  done
  check "batch: the refused design is listed with its reason" \
    grep -qF "$(windows_path "$WORK/batch/collection/sub/broken.pec"): " "$text"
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

# summary_adds_up SUMMARY: the designs in the summary's title are the sum of
# its counts by outcome.
summary_adds_up() {
  local total sum
  total=$(sed -En 's/^Naldrix-batch: ([0-9]+) ontwerp(en)?$/\1/p' "$1")
  sum=$(grep -E '^  (geschreven|behouden|geweigerd|onleesbaar|niet begonnen|overgeslagen) +[0-9]+$' "$1" |
    awk '{ sum += $NF } END { print sum + 0 }')
  [ -n "$total" ] && [ "$total" = "$sum" ]
}

# One PES file for two inputs, whichever thread comes first: a.pec and
# a.PEC (two designs, made from the Linux side; Wine opens each under its
# exact name) both give a.pes; b.pec and B.PEC give b.pes and B.pes, one
# file where case is ignored (Wine puts a new name on an existing one in
# another case); and one input given twice (AA.pec and .\AA.pec) is one
# design. Five runs with one thread and five with eight write the same
# files, and the counts add up.
batch_shared_target_cases() {
  local folder=$WORK/batch/shared jobs round out=$WORK/batch-shared.txt
  mkdir -p "$folder"
  cp "$FLOWER" "$folder/a.pec"
  cp "$FIXTURES/tall.pec" "$folder/a.PEC"
  cp "$FLOWER" "$folder/AA.pec"
  cp "$FLOWER" "$folder/b.pec"
  cp "$FIXTURES/tall.pec" "$folder/B.PEC"
  chmod u+w "$folder"/*
  local first="" written problems=()
  for jobs in 1 8; do
    for round in 1 2 3 4 5; do
      rm -f "$folder"/*.pes
      (cd "$folder" && run_windows_program "$out.raw" "$NALDRIX_BATCH_EXE" -j "$jobs" . AA.pec '.\AA.pec')
      tr -d '\r' <"$out.raw" >"$out"
      written=$(cd "$folder" && LC_ALL=C ls -- *.pes 2>/dev/null | tr '\n' ' ')
      [ "$written" = "AA.pes B.pes a.pes " ] || problems+=("-j $jobs run $round wrote: $written")
      [ -z "$first" ] && first=$(cksum <"$folder/a.pes")
      [ "$(cksum <"$folder/a.pes")" = "$first" ] || problems+=("-j $jobs run $round: another a.pes")
      grep -q '^Naldrix-batch: 5 ontwerpen$' "$out" && grep -Eq '^  geschreven +3$' "$out" &&
        grep -Eq '^  overgeslagen +2$' "$out" && summary_adds_up "$out" ||
        problems+=("-j $jobs run $round: the summary $(grep -E '^(Naldrix|  [a-z]+ +[0-9]+$)' "$out" | tr -s ' ' | tr '\n' ';')")
    done
  done
  check "batch: a.pec and a.PEC give one a.pes, b.pec and B.PEC one B.pes, AA.pec twice one design, on ten runs (${#problems[@]} problems${problems:+, first: ${problems[0]}})" \
    test ${#problems[@]} = 0
  check "batch: B.pes is the native program's for B.PEC, the first by its name's bytes" \
    cmp -s "$folder/B.pes" "$(expected_pes B)"
  check "batch: that a.pes is the native program's for one of the two" \
    same_as_either "$folder/a.pes" "$(expected_pes a)" "$EXPECTED_FLOWER_PES"
  check "batch: AA.pes is the native program's" cmp -s "$folder/AA.pes" "$EXPECTED_FLOWER_PES"
}

# In a console of its own (a drop on the exe) the summary stays until Enter.
# console_probe.exe and console_run come with the console tests.
batch_own_console_case() {
  if ! declare -F console_run >/dev/null || [ ! -f "${CONSOLE_PROBE:-}" ]; then
    echo "skip batch: the wait in a console of its own (needs console_probe.exe and console_mode.sh)"
    return
  fi
  local run=$WORK/batch-console said screen
  mkdir -p "$WORK/console"  # where console_run starts its programs
  console_run "$run" "\"$(windows_path "$NALDRIX_BATCH_EXE")\" \"$(windows_path "$WORK/batch/console")\""
  said=$(probe_says "$run")
  check "batch, own console: waits for a key after the summary (said: $said)" test "$said" = waiting
  if [ "$said" != waiting ]; then
    reset_wine
    return
  fi
  screen=$(probe_screen "$run")
  check "batch, own console: the summary, then the line that asks for Enter" \
    test "$(printf '%s\n' "$screen" | grep -E '^  geschreven +1$' | wc -l) $(printf '%s\n' "$screen" | tail -n 1)" = "1 $PRESS_ENTER_LINE"
  if wait_for_window 'naldrix-batch\.exe' "$run" >/dev/null; then
    screenshot windows-batch-console-waiting.png "$(windows_path "$NALDRIX_BATCH_EXE")"
  else
    fail "batch, own console: no console window"
  fi
  console_go "$run"
  wait_for_exit "$run"
  check "batch, own console: Enter ends it with exit code 0" test "$(tr -d '\r' <"$run.out" | tail -n 1)" = "ended 0"
  check "batch, own console: the PES file is written" same_pes "$WORK/batch/console/flower.pes" flower.pec
}

# Names in Dutch, Greek and Chinese, each a refused file of a few bytes, in
# a folder dropped on the exe: the summary on its own console lists them as
# they are, read back from the screen; redirected to a file, it holds their
# UTF-8 bytes. A name that begins with U+202E, which would show the line
# reversed, shows the character escaped, on the screen and in the file.
readonly BATCH_CONSOLE_NAMES=("kapot één" "κέντημα" "刺绣")
readonly BATCH_REVERSING_NAME=$'\xe2\x80\xae'gnp
readonly BATCH_REVERSING_SHOWN='\342\200\256gnp'

batch_console_names_case() {
  if ! declare -F console_run >/dev/null || [ ! -f "${CONSOLE_PROBE:-}" ]; then
    echo "skip batch: names on a console of its own (needs console_probe.exe and console_mode.sh)"
    return
  fi
  local folder=$WORK/batch/namen run=$WORK/batch-names said name
  mkdir -p "$WORK/console"
  console_run "$run" "\"$(windows_path "$NALDRIX_BATCH_EXE")\" \"$(windows_path "$folder")\""
  said=$(probe_says "$run")
  check "batch, names on its own console: waits for a key after the summary (said: $said)" test "$said" = waiting
  if [ "$said" != waiting ]; then
    reset_wine
    return
  fi
  probe_lines "$run" >"$run.screen"
  for name in "${BATCH_CONSOLE_NAMES[@]}"; do
    check "batch, names on its own console: the screen shows $name.pec by its name" \
      grep -qF -- "$(windows_path "$folder/$name.pec")" "$run.screen"
  done
  check "batch, names on its own console: a name that would show reversed shows U+202E escaped" \
    grep -qF -- "$(windows_path "$folder")\\$BATCH_REVERSING_SHOWN.pec" "$run.screen"
  if wait_for_window 'naldrix-batch\.exe' "$run" >/dev/null; then
    screenshot windows-batch-console-names.png "$(windows_path "$NALDRIX_BATCH_EXE")"
  else
    fail "batch, names on its own console: no console window"
  fi
  console_go "$run"
  wait_for_exit "$run"
  check "batch, names on its own console: Enter ends it with exit code 1" \
    test "$(tr -d '\r' <"$run.out" | tail -n 1)" = "ended 1"

  run_windows_program "$run.file" "$NALDRIX_BATCH_EXE" "$(windows_path "$folder")"
  check "batch, names to a file: the summary is UTF-8" iconv -f UTF-8 -t UTF-8 -o /dev/null "$run.file"
  for name in "${BATCH_CONSOLE_NAMES[@]}"; do
    check "batch, names to a file: $name.pec in its UTF-8 bytes ($(printf '%s' "$name" | od -A n -t x1 | tr -s ' \n' ' '))" \
      env LC_ALL=C grep -aqF -- "$(windows_path "$folder/$name.pec")" "$run.file"
  done
  check "batch, names to a file: U+202E escaped, not written" \
    sh -c 'env LC_ALL=C grep -aqF -- "$1" "$2" && ! env LC_ALL=C grep -aqF -- "$3" "$2"' - \
    "\\$BATCH_REVERSING_SHOWN.pec" "$run.file" "$BATCH_REVERSING_NAME"
}

# The batch program speaks the user's UI language where it has it: German
# and French as Wine gives them; Swedish, none of its languages, as Dutch.
#   batch_language_case LOCALE USAGE_LINE REFUSED_LINE
batch_language_case() {
  local out=$WORK/batch-language status=0
  WINE_LOCALE=$1 run_windows_program "$out.raw" "$NALDRIX_BATCH_EXE" --help || status=$?
  check "batch in $1: --help in its language (exit code $status)" \
    test "$status-$(tr -d '\r' <"$out.raw" | head -n 1)" = "0-$2"
  status=0
  WINE_LOCALE=$1 run_windows_program "$out.raw" "$NALDRIX_BATCH_EXE" "$(windows_path "$WORK/batch/broken.pec")" ||
    status=$?
  check "batch in $1: a refused file's line in its language (exit code $status)" \
    has_line <(tr -d '\r' <"$out.raw") "$3"
}

batch_languages_cases() {
  local nbsp=$'\xc2\xa0' broken
  broken=$(windows_path "$WORK/batch/broken.pec")
  cp "$FIXTURES/bad_magic.pec" "$WORK/batch/broken.pec"
  batch_language_case de_DE.UTF-8 "Aufruf: naldrix-batch [Optionen] PEC-DATEI|ORDNER..." \
    "abgelehnt: $broken: dies ist keine PEC-Datei: sie beginnt nicht mit „#PEC0001“"
  batch_language_case fr_FR.UTF-8 "Usage${nbsp}: naldrix-batch [options] FICHIER-PEC|DOSSIER..." \
    "refusé${nbsp}: $broken${nbsp}: ce n’est pas un fichier PEC${nbsp}: il ne commence pas par «${nbsp}#PEC0001${nbsp}»"
  batch_language_case sv_SE.UTF-8 "Gebruik: naldrix-batch [opties] PEC-BESTAND|MAP..." \
    "geweigerd: $broken: dit is geen PEC-bestand: het begint niet met “#PEC0001”"
  rm -f "$WORK/batch/broken.pec"
}

# A disk that fills during the run (a tmpfs of its own, with room for two
# PES files of the flower and a little more): the Windows program tells
# the disk full by the error Windows gives, says so once in its summary,
# starts no more designs there and counts them as not started; nothing
# half-written is left. Needs the right to mount (root); skipped without.
batch_full_disk_case() {
  local folder=$WORK/batch/full out=$WORK/batch-full.txt status=0 i filler size
  mkdir -p "$folder"
  if ! mount -t tmpfs -o size=512k,mode=0700 naldrix-test "$folder" 2>/dev/null; then
    echo "skip batch: a full disk (cannot mount a tmpfs here)"
    return
  fi
  for i in 00 01 02 03 04 05 06 07 08 09 10 11; do cp "$FLOWER" "$folder/d$i.pec"; done
  filler=$folder/.filler
  dd if=/dev/zero of="$filler" bs=4096 2>/dev/null || true
  size=$(stat -c %s "$filler")
  truncate -s $((size - 20 * 1024)) "$filler"
  run_windows_program "$out.raw" "$NALDRIX_BATCH_EXE" -j 1 "$(windows_path "$folder")" || status=$?
  tr -d '\r' <"$out.raw" >"$out"
  local written not_started full_lines
  written=$(sed -En 's/^  geschreven +([0-9]+)$/\1/p' "$out")
  not_started=$(sed -En 's/^  niet begonnen +([0-9]+)$/\1/p' "$out")
  full_lines=$(FULL_LINE="  schijf vol: $(windows_path "$folder"):" awk 'index($0, ENVIRON["FULL_LINE"]) == 1' "$out" | wc -l)
  check "batch, full disk: exit code 1 (was $status)" test "$status" = 1
  check "batch, full disk: the design that did not fit is refused as the disk full" \
    has_match "$out" "de schijf (of uw quotum erop) is vol: maak ruimte vrij en probeer het opnieuw"
  check "batch, full disk: the summary says so once (said $full_lines times)" test "$full_lines" = 1
  check "batch, full disk: at most three written, the rest not started (written ${written:-none}, not started ${not_started:-none})" \
    test "${written:-0}" -le 3 -a "${not_started:-0}" -ge 8
  check "batch, full disk: the counts add up" summary_adds_up "$out"
  check "batch, full disk: no temporary file left" test -z "$(find "$folder" -name '*.tmp')"
  umount "$folder"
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
  mkdir -p "$folder/namen"
  for name in "${BATCH_CONSOLE_NAMES[@]}" "$BATCH_REVERSING_NAME"; do printf 'geen ontwerp' >"$folder/namen/$name.pec"; done
  chmod -R u+w "$folder"

  batch_expect one.pec "$FLOWER"
  batch_expect flower.pec "$FLOWER"
  batch_expect "$DUTCH_NAME.PEC" "$FIXTURES/tall.pec"
  batch_expect wide-in-folder.pec "$FLOWER"
  batch_expect wide-argument.pec "$FLOWER"
  for large in $LARGE_DESIGNS; do batch_expect "$large" "$FIXTURES/$large"; done

  batch_arguments_case
  batch_wide_argument_case
  batch_shared_target_cases
  batch_own_console_case
  batch_console_names_case
  batch_languages_cases
  batch_full_disk_case
}
