#!/usr/bin/env bash
# Times the program as a process on the large generated designs against the
# physical floor on this machine, in one run: copying a file of the PES
# file's size with cp. Prints, for each design, the medians of several runs
# (hyperfine), their ratio and the program's peak memory (/usr/bin/time -v),
# then the targets. Exits 1 when a target is missed.
#
#   bench/compare.sh [RUNS]     RUNS timed runs per command, 30 by default
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-30}

scripts/setup.sh g++ cmake ninja-build libgtest-dev libbenchmark-dev hyperfine time
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/default/bench/make_large_designs "$work" >/dev/null
naldrix=$PWD/build/default/naldrix

# Median of the command on line $2 of hyperfine's CSV file $1, in ms.
median_ms() { awk -F, -v row="$2" 'NR == row + 1 { printf "%.3f", $4 * 1000 }' "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v bytes="$1" 'BEGIN { printf "%.1f", bytes / 1048576 }'; }
file_size() { stat -c %s "$1"; }

results=$work/results.txt
: >"$results"
printf '%-30s %8s %8s %10s %8s %6s %9s %9s\n' design 'in MiB' 'out MiB' 'naldrix ms' 'cp ms' ratio 'peak MiB' 'limit MiB'

# One hyperfine run per group of designs that differ only in their color
# blocks: the program on each, and cp on a file of each one's output size.
for group in v1-upright v1-turned v4-upright v4-turned v55-upright v55-turned; do
  for stitches in 200000 1000000; do
    commands=()
    designs=()
    for blocks in 1 16 64 256; do
      name=$group-${stitches}st-${blocks}c
      designs+=("$name")
      "$naldrix" "$work/$name.pec" >/dev/null
      cp "$work/$name.pes" "$work/$name.source"
      commands+=(--prepare "rm -f $work/$name.pes" "$naldrix $work/$name.pec")
      commands+=(--prepare "rm -f $work/$name.copy" "cp $work/$name.source $work/$name.copy")
    done
    csv=$work/$group-$stitches.csv
    hyperfine -N --style none --warmup 3 --runs "$runs" --export-csv "$csv" "${commands[@]}" >/dev/null
    row=1
    for name in "${designs[@]}"; do
      program=$(median_ms "$csv" "$row")
      copy=$(median_ms "$csv" $((row + 1)))
      row=$((row + 2))
      in_bytes=$(file_size "$work/$name.pec")
      out_bytes=$(file_size "$work/$name.source")
      peak_kib=$(/usr/bin/time -v "$naldrix" "$work/$name.pec" 2>&1 >/dev/null |
        awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')
      peak=$((peak_kib * 1024))
      limit=$((2 * (in_bytes + out_bytes) + 8 * 1048576))
      printf '%-30s %8s %8s %10s %8s %6s %9s %9s\n' "$name" "$(mib "$in_bytes")" "$(mib "$out_bytes")" \
        "$program" "$copy" "$(ratio "$program" "$copy")" "$(mib "$peak")" "$(mib "$limit")"
      echo "$name $program $copy $peak $limit" >>"$results"
    done
  done
done

# The targets, from the figures above.
awk '
  function check(label, value, bound) {
    status = value <= bound ? "met" : "MISSED"
    if (value > bound) missed = 1
    printf "%-58s %6.2f (at most %.2f)  %s\n", label, value, bound, status
  }
  {
    name = $1; program[name] = $2; ratio[name] = $2 / $3; memory[name] = $4 / $5
    split(name, part, "-")
    group = part[1] "-" part[2] "-" part[3]
    blocks = part[4]; sub(/c$/, "", blocks)
    by_blocks[group, blocks] = $2
    groups[group] = 1
    if (part[3] == "1000000st" && part[2] == "upright" && ratio[name] > upright) upright = ratio[name]
    if (part[3] == "1000000st" && name ~ /^v55-turned/ && ratio[name] > turned) turned = ratio[name]
    if (memory[name] > worst_memory) worst_memory = memory[name]
  }
  END {
    for (group in groups) {
      for (b = 64; b <= 256; b *= 4) {
        cost = by_blocks[group, b] / by_blocks[group, 1]
        if (cost > colors) colors = cost
      }
    }
    print ""
    check("1,000,000 stitches upright: program / cp (worst)", upright, 3)
    check("1,000,000 stitches, version 55 turned: program / cp (worst)", turned, 5)
    check("64 or 256 color blocks / 1 color block (worst)", colors, 1.2)
    check("peak memory / (2 x (input + output) + 8 MiB) (worst)", worst_memory, 1)
    exit missed
  }
' "$results"
