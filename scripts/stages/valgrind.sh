#!/usr/bin/env bash
# The release build under valgrind's memcheck: the program converting the
# bundled sample, the real designs beside the project (when they are there)
# and a few refused files, and the fuzz replay tests (every seed design,
# past crasher and cut of a real design, in memory). Any memory error or
# definite or indirect leak fails the stage.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/setup.sh g++ cmake ninja-build libgtest-dev libspng-dev pkgconf python3 gettext valgrind
cmake --preset default
cmake --build --preset default --target naldrix fuzz_replay_tests make_large_designs

memcheck=(valgrind -q --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect
          --show-leak-kinds=definite,indirect)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/converts" "$work/refused"
cp examples/flower.pec "$work/converts/"
if [ -d ../shared/samples ]; then
  find ../shared/samples -maxdepth 1 -type f -iname '*.pec' -exec cp {} "$work/converts/" \;
fi
# Large enough to go to the file as they are made, the head in pieces.
build/default/bench/make_large_designs "$work/converts" v1-upright-200000st-1c.pec v55-turned-200000st-64c.pec \
  >/dev/null
head -c 600 examples/flower.pec >"$work/refused/truncated.pec"
head -c 100 examples/flower.pec >"$work/refused/short.pec"
printf 'not a design' >"$work/refused/text.pec"

# Runs the program on one file under memcheck; a file in converts/ must
# also give its PES file.
check() {
  local input="$1"
  if ! "${memcheck[@]}" build/default/naldrix "$input" >"$input.log" 2>&1; then
    echo "valgrind found errors converting $input:" >&2
    cat "$input.log" >&2
    return 1
  fi
  if [[ "$input" == */converts/* && ! -f "${input%.*}.pes" ]]; then
    echo "no PES file for $input:" >&2
    cat "$input.log" >&2
    return 1
  fi
}

count=0
for input in "$work"/converts/*.[pP][eE][cC] "$work"/refused/*.pec; do
  while (( $(jobs -rp | wc -l) >= $(nproc) )); do wait -n || true; done
  { check "$input" || touch "$work/failed"; } &
  count=$((count + 1))
done
wait
[ ! -e "$work/failed" ]
echo "valgrind: $count conversions without errors or leaks"

"${memcheck[@]}" build/default/tests/fuzz/fuzz_replay_tests --gtest_brief=1
echo "valgrind: fuzz replay tests without errors or leaks"
