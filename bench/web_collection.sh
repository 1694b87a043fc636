#!/usr/bin/env bash
# The web page with a long list (bench/web_collection.js): COUNT designs of
# real size (1,000 and 10,000 by default; 2,000 to 100,000 stitches, 7 to
# 210 KB, in turn) picked at once: the time to the last design, the longest
# main-thread task until then and while the list is cleared, the wheel's
# latency while the list fills, the memory with 100 designs and with all,
# the DOM nodes and listeners, each with the CPU as it is and slowed four
# times. Sets up what is missing first, as bench/web_picture.sh does;
# NALDRIX_BUILD_DIR as for scripts/stages/web.sh.
#   bench/web_collection.sh [COUNT,...] [SLOWINGS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${NALDRIX_BUILD_DIR:-build}
export NALDRIX_BUILD_DIR=$build
counts=${1:-1000,10000}
slowings=${2:-1,4}

. scripts/web-browser-setup.sh naldrix make_large_designs

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shapes=()
for stitches in 2000 10000 30000 60000 100000; do
  shapes+=("v1-upright-${stitches}st-12c.pec" "v55-turned-${stitches}st-12c.pec")
done
mkdir "$work/shapes"
"$build/default/bench/make_large_designs" "$work/shapes" "${shapes[@]}" >/dev/null
# The PES file of each shape, as the program writes it: their bytes, in
# turn, are the PES files the page keeps.
cp -r "$work/shapes" "$work/native"
sizes=()
for shape in "${shapes[@]}"; do
  "$build/default/naldrix" "$work/native/$shape" >/dev/null
  sizes+=("$(stat -c %s "$work/native/${shape%.pec}.pes")")
done
failed=0
for count in ${counts//,/ }; do
  rm -rf "$work/ontwerpen"
  mkdir "$work/ontwerpen"
  pes_bytes=0
  for ((i = 0; i < count; i++)); do
    ln "$work/shapes/${shapes[i % ${#shapes[@]}]}" "$(printf '%s/ontwerpen/ontwerp-%05d.pec' "$work" "$i")"
    pes_bytes=$((pes_bytes + sizes[i % ${#shapes[@]}]))
  done
  node bench/web_collection.js "$work/ontwerpen" "$count" "$pes_bytes" "$slowings" || failed=1
done
exit "$failed"
