#!/usr/bin/env bash
# The batch program's overview page for whole collections: its size, the
# program's peak memory and time with --overview against without, and the
# time to Chromium's load event for the page opened from disk, its DOM
# nodes and the A4 pages it prints on (bench/batch_overview.js), for the
# batch tests' collection of 10,000
# designs (bench/make_collection_tree) and for COUNT real-sized ones
# (bench/make_design_tree, 10,000 by default):
#
#   bench/batch_overview.sh [COUNT]
#
# Each time and peak is the best of ROUNDS runs (3 by default), in memory
# (/dev/shm) where there is one. Fails when the tests' collection's page
# exceeds 20 MiB, a peak with the overview exceeds 1.5 times the peak
# without, or the load event of the tests' collection's page comes after
# 3 s. A page larger than 256 MiB (as an earlier program wrote) is not
# opened. NALDRIX_BUILD_DIR puts the builds elsewhere than build/, as for
# scripts/stages/web.sh; NALDRIX_BATCH_BEFORE=PROGRAM runs an earlier
# naldrix-batch beside this one.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${NALDRIX_BUILD_DIR:-build}
export NALDRIX_BUILD_DIR=$build

count=${1:-10000}
rounds=${ROUNDS:-3}
processors=$(nproc)

packages=(chromium fonts-dejavu-core g++ cmake ninja-build libgtest-dev time)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
scripts/setup.sh "${packages[@]}" >/dev/null
. scripts/quietly.sh
quietly cmake --preset default -B "$build/default"
quietly cmake --build "$build/default" --target naldrix-batch make_collection_tree make_design_tree
mkdir -p "$build/web-test"
cp web/test/package.json web/test/package-lock.json "$build/web-test/"
(cd "$build/web-test" && quietly npm ci --no-audit --no-fund --loglevel=error)

work=$(mktemp -d -p "$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$work"' EXIT
"$build/default/bench/make_collection_tree" "$work/collection"
"$build/default/bench/make_design_tree" "$work/real" "$count"

best() { printf '%s\n' "$@" | sort -g | head -n 1; }
# "seconds peak_kib" of the best of the rounds: naldrix-batch PROGRAM TREE [--overview PAGE]
measure() {
  local program=$1 tree=$2
  shift 2
  local times=() peaks=()
  for ((round = 0; round < rounds; round++)); do
    find "$tree" -name '*.pes' -delete
    local figures
    # The tests' collection holds malformed designs: the run's status is 1.
    figures=$({ /usr/bin/time -f '%e %M' "$program" -j "$processors" "$tree" "$@" 2>&1 >/dev/null || true; } |
      tail -n 1)
    times+=("${figures% *}")
    peaks+=("${figures#* }")
  done
  echo "$(best "${times[@]}") $(best "${peaks[@]}")"
}

failed=0
programs=("$build/default/naldrix-batch")
[ -n "${NALDRIX_BATCH_BEFORE:-}" ] && programs=("$NALDRIX_BATCH_BEFORE" "${programs[@]}")
for program in "${programs[@]}"; do
  for tree in collection real; do
    read -r plain_time plain_peak < <(measure "$program" "$work/$tree")
    read -r overview_time overview_peak < <(measure "$program" "$work/$tree" --overview "$work/$tree.html")
    size=$(stat -c %s "$work/$tree.html")
    echo "== $program, $tree ($(find "$work/$tree" -iname '*.pec' | wc -l) designs), -j $processors"
    awk -v s="$size" -v pt="$plain_time" -v pp="$plain_peak" -v ot="$overview_time" -v op="$overview_peak" 'BEGIN {
      printf "overview: %.1f MiB\n", s / 1048576
      printf "peak memory: %d KiB without, %d KiB with the overview: %.2f times (at most 1.5)\n", pp, op, op / pp
      printf "run time: %.2f s without, %.2f s with the overview: %.2f times\n", pt, ot, ot / pt
    }'
    load=0
    if [ "$size" -le $((256 * 1024 * 1024)) ]; then
      opened=$(node bench/batch_overview.js "$work/$tree.html" "$rounds")
      grep -v '^LOAD_MS=' <<<"$opened"
      load=$(sed -n 's/^LOAD_MS=//p' <<<"$opened")
    else
      echo "not opened in Chromium: larger than 256 MiB"
    fi
    if [ "$program" = "$build/default/naldrix-batch" ]; then
      awk -v pp="$plain_peak" -v op="$overview_peak" 'BEGIN { exit !(op > 1.5 * pp) }' && failed=1
      if [ "$tree" = collection ]; then
        [ "$size" -gt $((20 * 1024 * 1024)) ] && failed=1
        [ "$load" -gt 3000 ] && failed=1
      fi
    fi
  done
done
exit "$failed"
