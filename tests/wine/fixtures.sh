# Sourced by run_tests.sh: the inputs the Windows tests share, made from the
# bundled sample, and the texts they expect.
#
# Needs: ROOT (the project), WORK (the temporary folder).

readonly ERROR_LINE_PREFIX="naldrix afgebroken met fout #"

# A file name with letters outside ASCII. Wine keeps Unix names in UTF-8 and
# hands them to the program in code page 1252, in which the native program
# gets the same name as raw bytes.
readonly DUTCH_NAME_UTF8="één bloem"
readonly DUTCH_NAME_CP1252=$'\xe9\xe9n bloem'

FIXTURES=$WORK/fixtures
readonly LARGE_DESIGNS="v1-upright-200000st-16c.pec v55-turned-200000st-64c.pec"
FLOWER=$ROOT/examples/flower.pec

# patched_copy SOURCE DEST OFFSET BYTES: a copy of SOURCE with the bytes
# (printf escapes) written at OFFSET.
patched_copy() {
  cp "$1" "$2"
  chmod u+w "$2"
  printf "$4" | dd of="$2" bs=1 seek="$3" conv=notrunc status=none
}

make_fixtures() {
  mkdir -p "$FIXTURES"
  # The design size is the u16 pair at offset 528, in 0.1 mm.
  # 1500 x 2500 fits only the 160 x 260 mm hoop: a version 4 file, whose
  # header carries the file name as the design name.
  patched_copy "$FLOWER" "$FIXTURES/tall.pec" 528 '\xdc\x05\xc4\x09'
  # 4000 x 4000 fits no hoop.
  patched_copy "$FLOWER" "$FIXTURES/too_large.pec" 528 '\xa0\x0f\xa0\x0f'
  patched_copy "$FLOWER" "$FIXTURES/bad_magic.pec" 0 'X'
  # Large generated designs, which the program converts on two threads.
  "$(dirname "$NATIVE_EXE")/bench/make_large_designs" "$FIXTURES" $LARGE_DESIGNS >/dev/null

  # What the native program prints for a written file: the banner alone.
  BANNER=$FIXTURES/banner.txt
  mkdir -p "$FIXTURES/native"
  cp "$FLOWER" "$FIXTURES/native/flower.pec"
  "$NATIVE_EXE" "$FIXTURES/native/flower.pec" >"$BANNER" </dev/null
  # The native program's file for the tall design under the Dutch name.
  cp "$FIXTURES/tall.pec" "$FIXTURES/native/$DUTCH_NAME_CP1252.pec"
  "$NATIVE_EXE" "$FIXTURES/native/$DUTCH_NAME_CP1252.pec" >/dev/null </dev/null
  EXPECTED_DUTCH_PES=$FIXTURES/native/$DUTCH_NAME_CP1252.pes
  [ -f "$EXPECTED_DUTCH_PES" ] || { echo "the native program did not convert the fixtures" >&2; return 1; }
}
