#!/usr/bin/env bash
# How naldrix-batch gains on every processor, against an earlier revision
# in the same run:
#
#   bench/batch_scaling.sh [--before REV] [COUNT]
#
# COUNT designs of the tests' collection (bench/make_collection_tree: 10,000
# by default, one in ten malformed) are written twice: in memory (/dev/shm)
# and on the disk (a folder under build/, or NALDRIX_DISK_DIR). The program
# of this tree and that of REV (by default where this branch left main),
# built from `git archive` in a build folder of its own, each run with
# -j 1, 2, 4, 8 and the processors (at most 15 by default, JOBS to choose),
# the PES files removed before each run; each figure is the best of ROUNDS
# runs in memory (5) and DISK_ROUNDS on the disk (3), the two programs'
# runs of each -j side by side, so that a burst of load elsewhere falls on
# both alike.
#
# Then, for this tree's program:
# - the system calls a design: strace -f -c over a whole run at -j 1, every
#   call counted, divided by the designs (target: at most 14);
# - the serial part: the steps that NALDRIX_BATCH_TIMES reports at the
#   most threads (search, folders flushed, summary, end) and what lies
#   outside them (the process's start and end): the run but its
#   conversions; and, as a check, S of the fit T(j) = S + P / j over every
#   -j;
# - the targets: -j max at least 10 times faster than -j 1, or else at most
#   S + (T(1) - S) / 12, both in memory; each printed as met or missed, and
#   the exit status 1 when the second is missed or the calls exceed 14.
set -euo pipefail
cd "$(dirname "$0")/.."
# Times are read from bash's own clock (EPOCHREALTIME, bash 5), without a
# process started around each run.

before_rev=
if [ "${1:-}" = "--before" ]; then
  before_rev=$2
  shift 2
fi
count=${1:-10000}
rounds=${ROUNDS:-5}
disk_rounds=${DISK_ROUNDS:-3}
most=$(nproc)
[ "$most" -gt 15 ] && most=15
jobs=(${JOBS:-1 2 4 8 $most})

scripts/setup.sh g++ cmake ninja-build libgtest-dev libspng-dev pkgconf strace >/dev/null
cmake --preset default >/dev/null
cmake --build --preset default --target naldrix-batch make_collection_tree >/dev/null
now_program=$PWD/build/default/naldrix-batch

if [ -z "$before_rev" ]; then before_rev=$(git merge-base HEAD main); fi
before_rev=$(git rev-parse --short "$before_rev")
before_dir=$PWD/build/before-$before_rev
if [ ! -x "$before_dir/build/naldrix-batch" ]; then
  rm -rf "$before_dir"
  mkdir -p "$before_dir/source"
  git archive "$before_rev" | tar -x -C "$before_dir/source"
  cmake -S "$before_dir/source" -B "$before_dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DNALDRIX_BUILD_TESTS=OFF >/dev/null
  cmake --build "$before_dir/build" --target naldrix-batch >/dev/null
fi
before_program=$before_dir/build/naldrix-batch

memory=$(mktemp -d -p /dev/shm)
disk=$(mktemp -d -p "${NALDRIX_DISK_DIR:-$PWD/build}")
trap 'rm -rf "$memory" "$disk"' EXIT
build/default/bench/make_collection_tree "$memory/tree" "$count"
build/default/bench/make_collection_tree "$disk/tree" "$count"
sync

remove_outputs() { find "$1" -name '*.pes' -delete; }
# One run, the PES files removed first (and on the disk written out): its
# wall time in seconds.
timed() {
  local program=$1 jobs=$2 tree=$3
  remove_outputs "$tree"
  [ "$tree" = "$disk/tree" ] && sync
  local start=$EPOCHREALTIME
  "$program" -j "$jobs" "$tree" >/dev/null || true
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}

declare -A best
# Each -j as a pair of runs, the two programs one after the other, which
# one first changing from pair to pair and round to round: on the disk a
# run after a large one finds the disk still busy with what that left.
measure() {
  local where=$1 tree=$2 times=$3
  for ((round = 0; round < times; round++)); do
    local turn=$round
    for j in "${jobs[@]}"; do
      local pair=(before now)
      if (( turn++ % 2 == 1 )); then pair=(now before); fi
      for program in "${pair[@]}"; do
        local path=$before_program
        [ "$program" = now ] && path=$now_program
        local key="$where $program $j"
        local seconds
        seconds=$(timed "$path" "$j" "$tree")
        if [ -z "${best[$key]:-}" ] || awk -v a="$seconds" -v b="${best[$key]}" 'BEGIN { exit !(a < b) }'; then
          best[$key]=$seconds
        fi
      done
    done
  done
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
measure memory "$memory/tree" "$rounds"
measure disk "$disk/tree" "$disk_rounds"
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
echo

printf '%-7s %-8s' tree program
for j in "${jobs[@]}"; do printf ' %8s' "-j $j"; done
printf ' %10s\n' "-j 1/-j $most"
for where in memory disk; do
  for program in before now; do
    printf '%-7s %-8s' "$where" "$program"
    for j in "${jobs[@]}"; do printf ' %7.3fs' "${best[$where $program $j]}"; done
    awk -v a="${best[$where $program 1]}" -v b="${best[$where $program $most]}" 'BEGIN { printf " %9.2fx\n", a / b }'
  done
  printf '%-7s %-8s' "$where" now/before
  for j in "${jobs[@]}"; do
    awk -v a="${best[$where now $j]}" -v b="${best[$where before $j]}" 'BEGIN { printf " %8.2f", a / b }'
  done
  echo
done
echo "(before: $before_rev; $count designs, best of $rounds runs in memory, $disk_rounds on the disk)"
echo

# System calls a design, every call of every thread over a whole run.
calls_of() {
  local program=$1 report=$2
  remove_outputs "$memory/tree"
  strace -f -c -o "$report" "$program" -j 1 "$memory/tree" >/dev/null || true
  awk '$NF == "total" { print $4 }' "$report"
}
before_calls=$(calls_of "$before_program" "$memory/before-calls")
now_calls=$(calls_of "$now_program" "$memory/now-calls")
awk -v b="$before_calls" -v n="$now_calls" -v d="$count" 'BEGIN {
  printf "system calls a design at -j 1: before %.1f, now %.1f\n", b / d, n / d }'
echo "now, by call (strace -f -c):"
awk -v d="$count" 'NR > 2 && $NF != "total" && $1 !~ /^-/ { printf "  %-12s %7d  %.2f a design\n", $NF, $4, $4 / d }' \
  "$memory/now-calls" | sort -k2 -n -r | head -n 12
echo

# The serial part: the run at the most threads but its conversions.
serial_runs=()
for ((round = 0; round < rounds; round++)); do
  remove_outputs "$memory/tree"
  start=$EPOCHREALTIME
  NALDRIX_BATCH_TIMES=1 "$now_program" -j "$most" "$memory/tree" >/dev/null 2>"$memory/times" || true
  end=$EPOCHREALTIME
  serial_runs+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%d", (b - a) * 1e6 }') $(grep 'naldrix-batch times:' "$memory/times")")
done
# Each run as: serial wall conversion outside steps, the least serial kept.
best_serial=$(printf '%s\n' "${serial_runs[@]}" | awk '{
  wall = $1 / 1e6; steps = $0; sub(/^[0-9]+ naldrix-batch times: /, "", steps)
  n = split(steps, step, ", "); conversion = 0; outside = wall
  for (i = 1; i <= n; i++) {
    m = split(step[i], word, " "); value = word[m - 1]; outside -= value
    if (word[1] == "conversion") conversion = value
  }
  printf "%.6f %.6f %.6f %.6f %s\n", wall - conversion, wall, conversion, outside, steps }' | sort -g | head -n 1)
read -r serial wall conversion outside steps <<<"$best_serial"
ms() { awk -v s="$1" 'BEGIN { printf "%.1f", s * 1000 }'; }
echo "serial part at -j $most: $(ms "$serial") ms of $(ms "$wall") ms, the conversions $(ms "$conversion") ms"
echo "  the steps: $steps; outside them (the process's start and end): $(ms "$outside") ms"
fit=$(for j in "${jobs[@]}"; do echo "$j ${best[memory now $j]}"; done | awk '{
  x = 1 / $1; y = $2; n++; sx += x; sy += y; sxx += x * x; sxy += x * y }
  END { p = (n * sxy - sx * sy) / (n * sxx - sx * sx); s = (sy - p * sx) / n; printf "%.4f %.4f\n", s, p }')
read -r fit_serial fit_parallel <<<"$fit"
echo "fit T(j) = S + P / j in memory: S $(ms "$fit_serial") ms, P $(ms "$fit_parallel") ms"
echo

awk -v t1="${best[memory now 1]}" -v tm="${best[memory now $most]}" -v s="$serial" -v m="$most" \
    -v calls="$now_calls" -v d="$count" 'BEGIN {
  ratio = t1 / tm; bound = s + (t1 - s) / 12
  printf "target: -j %d at least 10 x -j 1 in memory: %.2f x: %s\n", m, ratio, (ratio >= 10 ? "met" : "missed")
  printf "target: -j %d at most S + (T(1) - S) / 12 = %.1f ms: %.1f ms: %s\n", m, bound * 1000, tm * 1000,
         (tm <= bound ? "met" : "missed")
  printf "target: at most 14 system calls a design: %.1f: %s\n", calls / d, (calls / d <= 14 ? "met" : "missed")
  if (tm > bound || calls / d > 14) exit 1
}'
