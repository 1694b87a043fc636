#!/usr/bin/env bash
# Times the program as a process on the large generated designs against the
# physical floor on this machine, in one run: copying a file of the PES
# file's size with cp. Prints, for each design, the medians of several runs
# (hyperfine), their ratio and the program's peak memory (/usr/bin/time -v),
# then the targets; exits 1 when one is missed. Beside them it times
# hold_and_write, which only loads the input, fills a buffer of the output's
# size and writes it: the least that a converter holding both files in
# memory does.
#
#   bench/compare.sh [RUNS]     RUNS timed runs per command, 30 by default
#
# The runs are taken in rounds of one run of every command of a group (after
# one run not timed), so that a burst of load elsewhere on the machine falls
# on all of them alike.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-30}
rounds=$runs
runs_per_round=1

scripts/setup.sh g++ cmake ninja-build libgtest-dev libbenchmark-dev hyperfine time jq
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/default/bench/make_large_designs "$work" >/dev/null
naldrix=$PWD/build/default/naldrix
hold_and_write=$PWD/build/default/bench/hold_and_write

# The median, in ms, of all runs of the command named $1 in the hyperfine
# JSON files that follow.
median_ms() {
  local name=$1
  shift
  jq -r --arg name "$name" '.results[] | select(.command == $name) | .times[]' "$@" | sort -g |
    awk '{ t[NR] = $1 } END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.2f", m * 1000 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v bytes="$1" 'BEGIN { printf "%.1f", bytes / 1048576 }'; }
peak_bytes() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null |
    awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 * 1024 }'
}

results=$work/results.txt
: >"$results"
format='%-26s %6s %7s %9s %7s %7s %6s %6s %8s %8s\n'
printf "$format" design 'in MiB' 'out MiB' 'naldrix' cp floor ratio floor 'peak' 'limit'
printf "$format" '' '' '' ms ms ms /cp /cp MiB MiB

# The rounds of hyperfine runs time a group of designs that differ only in
# their color blocks: for each, the program, cp of a file of its output's
# size and hold_and_write. Every command writes a new file, as the program
# does. Each round starts one command further on, so that none always runs
# first.
for group in v1-upright v1-turned v4-upright v4-turned v55-upright v55-turned; do
  for stitches in 200000 1000000; do
    names=()
    prepares=()
    runs_of=()
    designs=()
    for blocks in 1 16 64 256; do
      name=$group-${stitches}st-${blocks}c
      designs+=("$name")
      "$naldrix" "$work/$name.pec" >/dev/null
      mv "$work/$name.pes" "$work/$name.out"
      size=$(stat -c %s "$work/$name.out")
      names+=("$name naldrix" "$name cp" "$name floor")
      prepares+=("rm -f $work/$name.pes" "rm -f $work/$name.copy" "rm -f $work/$name.floor")
      runs_of+=("$naldrix $work/$name.pec" "cp $work/$name.out $work/$name.copy"
        "$hold_and_write $work/$name.pec $work/$name.floor $size")
    done
    timings=()
    for round in $(seq "$rounds"); do
      arguments=()
      for ((k = 0; k < ${#names[@]}; k++)); do
        i=$(((k + round) % ${#names[@]}))
        arguments+=(--command-name "${names[i]}" --prepare "${prepares[i]}" "${runs_of[i]}")
      done
      timings+=("$work/$group-$stitches-$round.json")
      if ! hyperfine -N --style none --warmup 1 --runs "$runs_per_round" --export-json "${timings[-1]}" \
        "${arguments[@]}" >/dev/null 2>"$work/hyperfine.log"; then
        cat "$work/hyperfine.log" >&2
        exit 1
      fi
    done
    for name in "${designs[@]}"; do
      program=$(median_ms "$name naldrix" "${timings[@]}")
      copy=$(median_ms "$name cp" "${timings[@]}")
      floor=$(median_ms "$name floor" "${timings[@]}")
      in_bytes=$(stat -c %s "$work/$name.pec")
      out_bytes=$(stat -c %s "$work/$name.out")
      peak=$(peak_bytes "$naldrix" "$work/$name.pec")
      limit=$((2 * (in_bytes + out_bytes) + 8 * 1048576))
      printf "$format" "$name" "$(mib "$in_bytes")" "$(mib "$out_bytes")" "$program" "$copy" "$floor" \
        "$(ratio "$program" "$copy")" "$(ratio "$floor" "$copy")" "$(mib "$peak")" "$(mib "$limit")"
      echo "$name $program $copy $peak $limit" >>"$results"
    done
  done
done

# The targets, from the figures above.
awk '
  function check(label, value, bound) {
    if (value > bound) missed = 1
    printf "%-62s %5.2f (at most %.2f)  %s\n", label, value, bound, value <= bound ? "met" : "MISSED"
  }
  {
    split($1, part, "-")  # version, orientation, stitches, color blocks
    group = part[1] "-" part[2] "-" part[3]
    blocks = part[4]; sub(/c$/, "", blocks)
    time_of[group, blocks] = $2
    groups[group] = 1
    ratio = $2 / $3
    if (part[3] == "1000000st" && part[2] == "upright" && ratio > upright) upright = ratio
    if (part[3] == "1000000st" && part[1] == "v55" && part[2] == "turned" && ratio > turned) turned = ratio
    if ($4 / $5 > memory) memory = $4 / $5
  }
  END {
    for (group in groups) {
      for (b = 64; b <= 256; b *= 4) {
        if (time_of[group, b] / time_of[group, 1] > colors) colors = time_of[group, b] / time_of[group, 1]
      }
    }
    print ""
    check("1,000,000 stitches, upright: program / cp, worst", upright, 3)
    check("1,000,000 stitches, version 55 turned: program / cp, worst", turned, 5)
    check("64 or 256 color blocks / 1 color block, same stitches, worst", colors, 1.2)
    check("peak memory / (2 x (input + output) + 8 MiB), worst", memory, 1)
    exit missed
  }
' "$results"
