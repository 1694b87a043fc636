# Sourced by run_tests.sh: the Windows program given a path as its argument,
# under Wine, against the native program given the same file.
#
# Every case has the same input in two folders, $WORK/windows for naldrix.exe
# and $WORK/native for the native build. Both must print the same console
# text, end with exit code 0 and leave the same result: the same PES bytes,
# or nothing written (and no temporary file left behind).

# put_input NAME SOURCE [NATIVE_NAME]: the same input in both folders.
put_input() {
  local name=$1 source=$2 native_name=${3:-$1}
  cp "$source" "$WORK/windows/$name"
  cp "$source" "$WORK/native/$native_name"
  chmod u+w "$WORK/windows/$name" "$WORK/native/$native_name"
}

# What is at PATH: "none", "folder" or the file's checksum.
path_state() {
  if [ -d "$1" ]; then echo folder
  elif [ -e "$1" ]; then cksum <"$1"
  else echo none
  fi
}

# argument_case DESCRIPTION EXPECTED NAME [NATIVE_NAME]
#   EXPECTED: "written", or the result code whose error line is expected
#   (-3, -6), in which case nothing may change at the output path.
# is_read_only PATH: Windows lists the file with the read-only attribute.
is_read_only() {
  timeout "$WINE_RUN_TIMEOUT" "$WINE" attrib "$(windows_path "$1")" 2>/dev/null | tr -d '\r' |
    grep -q '^[A-Z ]*R[A-Z ]* *[A-Z]:'
}

argument_case() {
  local description=$1 expected=$2 name=$3 native_name=${4:-$3}
  local windows_input=$WORK/windows/$name native_input=$WORK/native/$native_name
  local windows_output=${windows_input%.*}.pes native_output=${native_input%.*}.pes
  local before status problems=()
  before=$(path_state "$windows_output")

  timeout "$WINE_RUN_TIMEOUT" "$NATIVE_EXE" "$native_input" >"$WORK/native.out" </dev/null
  status=0
  run_windows_program "$WORK/windows.raw" "$NALDRIX_EXE" "$(windows_path "$windows_input")" ||
    status=$?
  tr -d '\r' <"$WORK/windows.raw" >"$WORK/windows.out"

  [ "$status" -eq 0 ] || problems+=("exit code $status")
  cmp -s "$WORK/native.out" "$WORK/windows.out" ||
    problems+=("console differs from the native program's: '$(tail -n 1 "$WORK/windows.out")'")
  if [ "$expected" = written ]; then
    grep -q "^$ERROR_LINE_PREFIX" "$WORK/windows.out" && problems+=("an error line")
    if [ ! -f "$windows_output" ]; then
      problems+=("no PES file")
    elif ! cmp -s "$native_output" "$windows_output"; then
      problems+=("PES file differs from the native program's")
    fi
  else
    [ "$(tail -n 1 "$WORK/windows.out")" = "$ERROR_LINE_PREFIX$expected" ] ||
      problems+=("no error line for $expected")
    [ "$(path_state "$windows_output")" = "$before" ] || problems+=("the output path changed")
  fi
  if find "$WORK/windows" -name '*.tmp' | grep -q .; then
    problems+=("a temporary file was left behind")
    find "$WORK/windows" -name '*.tmp' -delete
  fi

  if [ ${#problems[@]} -eq 0 ]; then pass "argument: $description"; else
    fail "argument: $description: $(IFS=';'; echo "${problems[*]}")"
  fi
}

run_argument_mode_tests() {
  mkdir -p "$WORK/windows" "$WORK/native"

  put_input flower.pec "$FLOWER"
  argument_case "the bundled sample" written flower.pec

  # Each name converts under its own name, and a version 4 design carries
  # the name's ANSI text, '?' for a character that has none: the bytes that
  # the native program writes for the same name.
  local name
  for name in "${NAMES_OUTSIDE_ASCII[@]}" "$CAFE_NAME" "$EEN_NAME" "$EMOJI_NAME"; do
    put_input "$name.pec" "$FIXTURES/tall.pec"
    argument_case "the name $name, in the design name too" written "$name.pec"
    check "argument: the design name of $name.pes is $(printf "${DESIGN_NAME[$name]}" | od -A n -t x1 | xargs)" \
      has_design_name "$WORK/windows/$name.pes" "$name"
  done

  # The ANSI arguments would name a.pec for α.pec: its look-alike.
  put_input "$ALPHA_NAME.pec" "$FIXTURES/tall.pec"
  cp "$FLOWER" "$WORK/windows/a.pec"
  printf 'an older file\n' >"$WORK/windows/a.pes"
  argument_case "$ALPHA_NAME.pec beside a.pec" written "$ALPHA_NAME.pec"
  check "argument: $ALPHA_NAME.pec beside a.pec leaves a.pes untouched" \
    test "$(cat "$WORK/windows/a.pes")" = "an older file"

  put_input replaced.pec "$FLOWER"
  printf 'an older file\n' >"$WORK/windows/replaced.pes"
  argument_case "an existing PES file is replaced" written replaced.pec

  argument_case "a missing input" -3 missing.pec

  put_input bad_magic.pec "$FIXTURES/bad_magic.pec"
  argument_case "not a PEC file" -6 bad_magic.pec

  put_input too_large.pec "$FIXTURES/too_large.pec"
  argument_case "a design larger than every hoop" -6 too_large.pec

  # A PES file the user made read-only (in Explorer's Properties, or with
  # attrib) is kept; on Linux, one without write permission.
  put_input protected.pec "$FLOWER"
  printf 'a protected file\n' | tee "$WORK/windows/protected.pes" >"$WORK/native/protected.pes"
  timeout "$WINE_RUN_TIMEOUT" "$WINE" attrib +r "$(windows_path "$WORK/windows/protected.pes")" >/dev/null 2>&1
  chmod a-w "$WORK/native/protected.pes"
  argument_case "a read-only PES file is kept" -3 protected.pec
  check "argument: the kept PES file is still read-only" is_read_only "$WORK/windows/protected.pes"

  # A folder of the output's name cannot be replaced by the file.
  put_input blocked.pec "$FLOWER"
  mkdir "$WORK/windows/blocked.pes" "$WORK/native/blocked.pes"
  argument_case "an output that cannot be written" -3 blocked.pec

  local large
  for large in $LARGE_DESIGNS; do
    put_input "$large" "$FIXTURES/$large"
    argument_case "large design $large" written "$large"
  done

  if [ ! -d "$SAMPLES" ]; then
    echo "skip argument: the real designs ($SAMPLES is absent)"
    return
  fi
  local sample
  for sample in "$SAMPLES"/*.pec "$SAMPLES"/*.PEC; do
    [ -f "$sample" ] || continue
    put_input "$(basename "$sample")" "$sample"
    argument_case "real design $(basename "$sample")" written "$(basename "$sample")"
  done
}
