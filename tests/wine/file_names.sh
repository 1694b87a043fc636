# Sourced by run_tests.sh: names that the system takes otherwise than they
# read, given to naldrix.exe and to naldrix-batch.exe. Windows drops a
# name's trailing spaces and dots, opens "y.pes::$DATA" as y.pes, reaches
# one file through a link and under its own name, and opens a device for a
# reserved name such as COM1.pec in any folder. A design that would so be
# written over itself, or read from a device, is refused (-3) and every file
# stays as it was, byte for byte. Names with trailing spaces and dots are
# made from the Linux side, as a \\?\ path makes them on Windows.

# The refused cases: the folder under $WORK/names-* that make_name_folders
# makes, then the name given. In the folder trailing-spaces the file that
# the system opens (MIS.PES) holds a design as well.
readonly REFUSED_NAMES=(
  "trailing-space/mis.pes "
  "trailing-spaces/MIS.PES  "
  "trailing-dot/x.pes."
  "link/x.pec"
  "hard-link/h.pec"
  'data-stream/y.pes::$DATA'
)

make_name_folders() {
  local root=$1
  mkdir -p "$root"/{trailing-space,trailing-spaces,trailing-dot,link,hard-link,data-stream,trail}
  cp "$FIXTURES/tall.pec" "$root/trailing-space/mis.pes "
  cp "$FIXTURES/tall.pec" "$root/trailing-spaces/MIS.PES  "
  cp "$FIXTURES/tall.pec" "$root/trailing-spaces/MIS.PES"
  cp "$FIXTURES/tall.pec" "$root/trailing-dot/x.pes."
  cp "$FIXTURES/tall.pec" "$root/link/x.pec"
  ln -s x.pec "$root/link/x.pes"
  cp "$FIXTURES/tall.pec" "$root/hard-link/h.pec"
  ln "$root/hard-link/h.pec" "$root/hard-link/h.pes"
  cp "$FIXTURES/tall.pec" "$root/data-stream/y.pes::\$DATA"
  cp "$FLOWER" "$root/trail/trail.pec"
  chmod -R u+w "$root"
}

# folder_state FOLDER: each entry's name, where a link points, and the
# checksum of what it holds.
folder_state() {
  local entry
  for entry in "$1"/* "$1"/.[!.]*; do
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    printf '[%s] [%s] %s\n' "${entry##*/}" "$(readlink "$entry")" "$(cksum <"$entry")"
  done
}

# The PES file of "trail.pec." is trail.pes: the system opens trail.pec.
trail_is_written() {
  cmp -s "$EXPECTED_FLOWER_PES" "$1/trail.pes" && [ ! -e "$1/trail.pec.pes" ] && [ ! -e "$1/trail.pes.pes" ]
}

naldrix_names_cases() {
  local root=$WORK/names-naldrix item folder before status
  make_name_folders "$root"
  for item in "${REFUSED_NAMES[@]}"; do
    folder=$root/${item%%/*}
    before=$(folder_state "$folder")
    status=0
    run_windows_program "$WORK/names.raw" "$NALDRIX_EXE" "$(windows_path "$root/$item")" || status=$?
    check "names: naldrix.exe \"${item#*/}\" is refused with -3 (exit code $status)" \
      test "$status $(tr -d '\r' <"$WORK/names.raw" | tail -n 1)" = "0 ${ERROR_LINE_PREFIX}-3"
    check "names: naldrix.exe \"${item#*/}\" leaves its folder as it was" test "$(folder_state "$folder")" = "$before"
  done
  run_windows_program "$WORK/names.raw" "$NALDRIX_EXE" "$(windows_path "$root/trail/trail.pec.")"
  check "names: naldrix.exe \"trail.pec.\" writes trail.pes" trail_is_written "$root/trail"
  check "names: naldrix.exe \"trail.pec.\" prints the banner alone" \
    cmp -s "$BANNER" <(tr -d '\r' <"$WORK/names.raw")
}

batch_names_case() {
  local root=$WORK/names-batch item out=$WORK/names-batch.txt status=0 folder
  make_name_folders "$root"
  local arguments=() states=()
  for item in "${REFUSED_NAMES[@]}"; do
    arguments+=("$(windows_path "$root/$item")")
    states+=("$(folder_state "$root/${item%%/*}")")
  done
  run_windows_program "$out.raw" "$NALDRIX_BATCH_EXE" "${arguments[@]}" "$(windows_path "$root/trail/trail.pec.")" ||
    status=$?
  tr -d '\r' <"$out.raw" >"$out"
  check "names: naldrix-batch.exe ends with exit code 1 for the refused designs (was $status)" test "$status" = 1
  check "names: naldrix-batch.exe refuses the ${#REFUSED_NAMES[@]} designs as written over themselves" \
    grep -Eq "^ +${#REFUSED_NAMES[@]} × " "$out"
  check "names: naldrix-batch.exe writes 1, \"trail.pec.\" as trail.pes" \
    test "$(grep -Ec '^  geschreven +1$' "$out")" = 1
  check "names: naldrix-batch.exe \"trail.pec.\" writes trail.pes" trail_is_written "$root/trail"
  local i
  for i in "${!REFUSED_NAMES[@]}"; do
    item=${REFUSED_NAMES[$i]}
    check "names: naldrix-batch.exe \"${item#*/}\" leaves its folder as it was" \
      test "$(folder_state "$root/${item%%/*}")" = "${states[$i]}"
  done
}

# A reserved name leads to a device, which is refused by its name and never
# opened: COM1 is made to lead to a file here (Wine's COM1 is a link in the
# prefix), and inotifywait would see that file opened.
device_name_cases() {
  local device=$WORK/com1-device watch=$WORK/com1.watch watcher tenth status
  cp "$FIXTURES/tall.pec" "$device"
  ln -sfn "$device" "$WINEPREFIX/dosdevices/com1"
  inotifywait -m -e open --format '%e' "$device" >"$watch" 2>"$watch.err" &
  watcher=$!
  started_pids+=("$watcher")
  for ((tenth = 0; tenth < WINDOW_TIMEOUT_TENTHS; tenth++)); do
    grep -q 'Watches established' "$watch.err" && break
    sleep 0.1
  done
  local argument
  for argument in "$(windows_path "$WORK/COM1.pec")" 'nul.pec' '\\.\COM1' '\\?\COM1'; do
    status=0
    run_windows_program "$WORK/device.raw" "$NALDRIX_EXE" "$argument" || status=$?
    check "names: naldrix.exe \"$argument\" is refused with -3 (exit code $status)" \
      test "$status $(tr -d '\r' <"$WORK/device.raw" | tail -n 1)" = "0 ${ERROR_LINE_PREFIX}-3"
  done
  status=0
  run_windows_program "$WORK/device.raw" "$NALDRIX_BATCH_EXE" "$(windows_path "$WORK/COM1.pec")" nul.pec || status=$?
  check "names: naldrix-batch.exe takes COM1.pec and nul.pec as unreadable (exit code $status)" \
    grep -Eq '^  onleesbaar +2$' <(tr -d '\r' <"$WORK/device.raw")
  # An open of our own: once inotifywait has told it, it has told every
  # open before it.
  cat "$device" >/dev/null
  for ((tenth = 0; tenth < WINDOW_TIMEOUT_TENTHS; tenth++)); do
    [ -s "$watch" ] && break
    sleep 0.1
  done
  check "names: the device COM1 was never opened (opens seen: $(wc -l <"$watch"), one of them the test's own)" \
    test "$(wc -l <"$watch")" = 1
  kill "$watcher" 2>/dev/null
}

readonly FILE_LAYER_PROBE=$WINDOWS_BUILD/tests/wine/file_layer_probe.exe

# The file layer's names and identities against the system's own answers
# (file_layer_probe.cpp): the devices, the names as opened, a listing's
# identities, the user's own files, letter case, and Windows-1252.
file_layer_case() {
  local folder=$WORK/file-layer out=$WORK/file_layer.txt
  mkdir -p "$folder/sub"
  cp "$FLOWER" "$folder/one.pec"
  cp "$FLOWER" "$folder/linked.pec"
  ln "$folder/linked.pec" "$folder/linked.pes"
  timeout "$WINE_RUN_TIMEOUT" "$WINE" "$FILE_LAYER_PROBE" "$(windows_path "$folder")" 2>/dev/null | tr -d '\r' >"$out"
  check "names: the file layer against the system ($(tail -n 1 "$out"))" has_match "$out" '^[0-9]* cases, 0 differ$'
  grep '^differs' "$out" | cut -c 1-300
}

run_file_name_tests() {
  file_layer_case
  naldrix_names_cases
  batch_names_case
  device_name_cases
}
