# Sourced by run_tests.sh: the inputs the Windows tests share, made from the
# bundled sample, and the texts they expect.
#
# Needs: ROOT (the project), WORK (the temporary folder), NATIVE_EXE.

readonly ERROR_LINE_PREFIX="naldrix afgebroken met fout #"
readonly PRESS_ENTER_LINE="Druk op Enter om dit venster te sluiten."

# File names with letters outside ASCII (Wine keeps Unix names in UTF-8 and
# hands them to the program as wide text). A version 4 header carries the
# name as the design name, each character in the ANSI code page (1252 here),
# '?' for one without a form there (a letter outside it, an emoji): the
# native program writes the same bytes for the same name in UTF-8.
# DESIGN_NAME holds them, as printf escapes.
readonly DUTCH_NAME="één bloem"
readonly GREEK_NAME="ανθός"
readonly CHINESE_NAME="花样"
readonly ALPHA_NAME="α"
readonly CAFE_NAME="café"
readonly EEN_NAME="één"
readonly EMOJI_NAME="roos🌹"
declare -A DESIGN_NAME=(
  ["$DUTCH_NAME"]='\xe9\xe9n bloem'
  ["$GREEK_NAME"]='?????'
  ["$CHINESE_NAME"]='??'
  ["$ALPHA_NAME"]='?'
  ["$CAFE_NAME"]='caf\xe9'
  ["$EEN_NAME"]='\xe9\xe9n'
  ["$EMOJI_NAME"]='roos?'
)
readonly NAMES_OUTSIDE_ASCII=("$DUTCH_NAME" "$GREEK_NAME" "$CHINESE_NAME")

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

# expected_pes NAME: the native program's PES file for the tall design
# (version 4) under the file name NAME, made once.
expected_pes() {
  local native=$FIXTURES/native/$1
  if [ ! -f "$native.pes" ]; then
    cp "$FIXTURES/tall.pec" "$native.pec"
    "$NATIVE_EXE" "$native.pec" >/dev/null </dev/null
  fi
  printf '%s\n' "$native.pes"
}

# design_name_of PES: the design name a version 4 header carries (a length
# byte at offset 16, then the name).
design_name_of() {
  local length
  length=$(od -A n -t u1 -j 16 -N 1 "$1" | tr -d ' ')
  dd if="$1" bs=1 skip=17 count="$length" status=none
}

# has_design_name PES NAME: the design name in PES is NAME's in DESIGN_NAME.
has_design_name() { cmp -s <(design_name_of "$1") <(printf "${DESIGN_NAME[$2]}"); }

make_fixtures() {
  mkdir -p "$FIXTURES/native"
  # The design size is the u16 pair at offset 528, in 0.1 mm.
  # 1500 x 2500 fits only the 160 x 260 mm hoop: a version 4 file, whose
  # header carries the file name as the design name.
  patched_copy "$FLOWER" "$FIXTURES/tall.pec" 528 '\xdc\x05\xc4\x09'
  # 4000 x 4000 fits no hoop.
  patched_copy "$FLOWER" "$FIXTURES/too_large.pec" 528 '\xa0\x0f\xa0\x0f'
  patched_copy "$FLOWER" "$FIXTURES/bad_magic.pec" 0 'X'
  # Large generated designs, which the program converts on two threads.
  "$(dirname "$NATIVE_EXE")/bench/make_large_designs" "$FIXTURES" $LARGE_DESIGNS >/dev/null

  # What the native program prints for a written file: the banner alone;
  # and its file for the flower, whose version 1 file carries no name.
  BANNER=$FIXTURES/banner.txt
  cp "$FLOWER" "$FIXTURES/native/flower.pec"
  "$NATIVE_EXE" "$FIXTURES/native/flower.pec" >"$BANNER" </dev/null
  EXPECTED_FLOWER_PES=$FIXTURES/native/flower.pes
  local name
  for name in "${!DESIGN_NAME[@]}"; do expected_pes "$name" >/dev/null; done
  [ -f "$(expected_pes "$DUTCH_NAME")" ] || { echo "the native program did not convert the fixtures" >&2; return 1; }
}
