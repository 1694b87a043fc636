# Sourced by run_tests.sh: the Windows program given long paths in argument
# mode. A path the system takes converts; one it refuses gives -3, and the
# folder then holds what it held before: no PES file, no temporary file.

# long_folder LENGTH NAME_LENGTH: folders under $WORK/long/LENGTH deep enough
# that a file name of NAME_LENGTH characters (extension included) in the
# last of them gives a Windows path of LENGTH characters; prints the folder.
long_folder() {
  local length=$1 name_length=$2 folder=$WORK/long/$1-$2 windows
  windows=$(windows_path "$folder")
  local left=$((length - ${#windows} - 1 - name_length))
  while ((left > 0)); do
    # Parts of at most 100 characters, each with its separator, and never
    # a separator alone left for the last.
    local part=100
    if ((left <= 101)); then part=$((left - 1)); elif ((left == 102)); then part=99; fi
    ((part > 0)) || break
    folder=$folder/$(printf "%${part}s" | tr ' ' d)
    left=$((left - part - 1))
  done
  mkdir -p "$folder"
  printf '%s\n' "$folder"
}

# long_path_case LENGTH NAME EXPECTED [WHAT]: the flower as NAME in a folder
# that gives a path of LENGTH characters. EXPECTED: "written" or -3. WHAT
# says what the case is about.
long_path_case() {
  local length=$1 name=$2 expected=$3 what=${4:-} folder input problems=()
  folder=$(long_folder "$length" "${#name}")
  input=$folder/$name
  cp "$FLOWER" "$input"
  local windows_input before output
  windows_input=$(windows_path "$input")
  local description="a path of ${#windows_input} characters${what:+, $what}"
  before=$(ls -A "$folder")
  run_windows_program "$WORK/long.raw" "$NALDRIX_EXE" "$windows_input" || problems+=("exit code $?")
  tr -d '\r' <"$WORK/long.raw" >"$WORK/long.out"
  output=$folder/${name%.*}.pes
  if [ "$expected" = written ]; then
    cmp -s "$BANNER" "$WORK/long.out" || problems+=("not the banner alone: '$(tail -n 1 "$WORK/long.out")'")
    cmp -s "$EXPECTED_FLOWER_PES" "$output" || problems+=("no PES file, or not the native program's")
    [ "$(ls -A "$folder")" = "$(printf '%s\n%s' "$before" "$(basename "$output")" | LC_ALL=C sort)" ] ||
      problems+=("the folder holds: $(ls -A "$folder" | tr '\n' ' ')")
  else
    [ "$(tail -n 1 "$WORK/long.out")" = "$ERROR_LINE_PREFIX$expected" ] || problems+=("no error line for $expected")
    [ "$(ls -A "$folder")" = "$before" ] || problems+=("the folder holds: $(ls -A "$folder" | tr '\n' ' ')")
  fi
  if [ ${#problems[@]} -eq 0 ]; then pass "long path: $description"; else
    fail "long path: $description: $(IFS=';'; echo "${problems[*]}")"
  fi
}

run_long_path_tests() {
  local length
  # Around MAX_PATH (260, the terminator included) and far beyond it.
  for length in 250 252 260 1000; do long_path_case "$length" design.pec written; done
  # A file name as long as the system allows (255 characters): its
  # temporary file has room beside it. One more character for the PES
  # file's name, and the system refuses it.
  long_path_case 300 "$(printf '%251s' | tr ' ' n).pec" written "a file name of 255"
  long_path_case 300 "$(printf '%253s' | tr ' ' n).p" -3 "a file name of 255 whose PES file's would be 257"
}
