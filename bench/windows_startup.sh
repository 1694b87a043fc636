#!/usr/bin/env bash
# Times the start of the Windows program under Wine: naldrix.exe converting
# the bundled sample (a small design) in argument mode, against an empty
# program of the same build (bench/windows/empty_program.cpp). Prints the
# medians (hyperfine), their difference and ratio, and whether the program
# starts within 15 ms of the empty one; exits 1 when it does not.
#
#   bench/windows_startup.sh [ROUNDS]     10 rounds of 5 runs each by default
#
# Each round runs both programs, in turn first, so that a burst of load
# elsewhere on the machine falls on both alike. Wine runs with a prefix of
# its own and its server kept running, as it is on a desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-10}
runs_per_round=5
budget_ms=15

scripts/setup.sh cmake ninja-build g++-mingw-w64-x86-64-posix wine64 hyperfine jq
cmake --preset windows >/dev/null
cmake --build --preset windows --target naldrix empty_program >/dev/null

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX"
"$wineserver" -p
"$wine" wineboot --init >/dev/null 2>&1
cp examples/flower.pec build/windows/naldrix.exe build/windows/bench/windows/empty_program.exe "$work/"

# hyperfine splits a command as a shell would: each '\' doubled.
folder='Z:'${work//\//\\\\}
names=(empty naldrix)
commands=("$wine $folder\\\\empty_program.exe" "$wine $folder\\\\naldrix.exe $folder\\\\flower.pec")
timings=()
for round in $(seq "$rounds"); do
  arguments=()
  for k in 0 1; do
    i=$(((k + round) % 2))
    arguments+=(--command-name "${names[i]}" "${commands[i]}")
  done
  timings+=("$work/round-$round.json")
  if ! hyperfine -N --style none --warmup 2 --runs "$runs_per_round" --export-json "${timings[-1]}" \
    --output null "${arguments[@]}" >/dev/null 2>"$work/hyperfine.log"; then
    cat "$work/hyperfine.log" >&2
    exit 1
  fi
done
[ -f "$work/flower.pes" ] || { echo "naldrix.exe did not convert the sample" >&2; exit 1; }

# The median, in ms, of all runs of the command named $1.
median_ms() {
  jq -r --arg name "$1" '.results[] | select(.command == $name) | .times[]' "${timings[@]}" | sort -g |
    awk '{ t[NR] = $1 } END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.1f", m * 1000 }'
}
empty=$(median_ms empty)
naldrix=$(median_ms naldrix)
awk -v empty="$empty" -v naldrix="$naldrix" -v budget="$budget_ms" -v runs=$((rounds * runs_per_round)) 'BEGIN {
  printf "start under Wine, median of %d runs each\n", runs
  printf "  empty program of the same build   %6.1f ms\n", empty
  printf "  naldrix.exe, the sample converted %6.1f ms\n", naldrix
  difference = naldrix - empty
  printf "  difference %.1f ms (at most %d), ratio %.2f  %s\n", difference, budget, naldrix / empty,
    difference <= budget ? "met" : "MISSED"
  exit difference > budget
}'
