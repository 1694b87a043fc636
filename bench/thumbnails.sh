#!/usr/bin/env bash
# naldrix-thumbnailer as a file manager runs it, before and after, in one
# run on the same machine: the work tree's build and BEFORE's (by default
# where the work tree's branch left main), built from its files in a build
# folder of its own. Each figure
# is a whole process (start, read, draw, PNG, write) on a warm cache, its
# best time of ROUNDS runs (10 by default, 3 for the pictures of 2,560
# pixels); the pictures are written into a memory-backed folder (/dev/shm),
# where flushing a file costs nothing, so that the figures are those of
# the drawing and not of the disk.
#
#   bench/thumbnails.sh [BEFORE]
#
# - 1,000,000 stitches, upright in one color and turned in 256: at 256 and
#   2,560 pixels, on one processor and on all, with the peak memory at
#   2,560; at most 40 ms at 256 on one processor, at most 400 ms and 64 MB
#   at 2,560;
# - real designs at 256 pixels: the sample designs (../shared/samples, where
#   they are) and real-sized generated ones (bench/make_large_designs: 2,000
#   to 100,000 stitches in 12 colors, upright and turned), each at most 5 ms;
# - a folder of 1,000 real-sized designs (bench/make_design_tree) one after
#   the other, at most 5 s, and on every processor as file managers ask for
#   several at once.
# Prints each figure before and after, their ratio and whether the target is
# met; the exit status is 1 when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."

before=${1:-$(git merge-base HEAD main)}
rounds=${ROUNDS:-10}
large_rounds=${LARGE_ROUNDS:-3}
processors=$(nproc)
# The processor for the figures "on one processor": the last this shell may
# run on.
one=$(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' | tail -1 | sed 's/.*-//')
all=$(taskset -cp $$ | sed 's/.*: //')

scripts/setup.sh g++ cmake ninja-build libgtest-dev libspng-dev pkgconf bc time >/dev/null
cmake --preset default >/dev/null
cmake --build --preset default --target naldrix-thumbnailer make_large_designs make_design_tree >/dev/null

work=$(mktemp -d)
shm=$(mktemp -d /dev/shm/naldrix-thumbnails.XXXXXX)
trap 'rm -rf "$work" "$shm"' EXIT
echo "building $before ($(git rev-parse --short "$before")) in a folder of its own"
mkdir "$work/before"
git archive "$before" | tar -x -C "$work/before"
cmake -S "$work/before" -B "$work/before/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNALDRIX_BUILD_TESTS=OFF \
  >/dev/null
cmake --build "$work/before/build" --target naldrix-thumbnailer >/dev/null
declare -A thumbnailer=([before]="$work/before/build/naldrix-thumbnailer" [after]=build/default/naldrix-thumbnailer)

real_sized=()
for stitches in 2000 10000 30000 60000 100000; do
  real_sized+=("v1-upright-${stitches}st-12c.pec" "v55-turned-${stitches}st-12c.pec")
done
large=(v1-upright-1000000st-1c.pec v55-turned-1000000st-256c.pec)
build/default/bench/make_large_designs "$work" "${real_sized[@]}" "${large[@]}" >/dev/null
build/default/bench/make_design_tree "$work/folder" 1000 >/dev/null
samples=()
if [ -d ../shared/samples ]; then
  while IFS= read -r -d '' sample; do samples+=("$sample"); done \
    < <(find ../shared/samples -maxdepth 1 -type f \( -iname '*.pec' \) -print0 | sort -z)
fi

# The clock read without starting a process, which would take longer than
# a small design's thumbnail.
now() { printf '%s' "$EPOCHREALTIME"; }
# The best time in ms of `n` runs of thumbnailer $1 at size $2 on design $3.
best_ms() {
  local which=$1 size=$2 design=$3 n=$4 best= start end elapsed
  for ((round = 0; round < n; round++)); do
    start=$EPOCHREALTIME
    "${thumbnailer[$which]}" -s "$size" "$design" "$shm/out.png"
    end=$EPOCHREALTIME
    elapsed=$(echo "($end - $start) * 1000" | bc)
    if [ -z "$best" ] || [ "$(echo "$elapsed < $best" | bc)" = 1 ]; then best=$elapsed; fi
  done
  printf '%.1f' "$best"
}
# The peak memory in MB of one run.
peak_mb() {
  /usr/bin/time -f '%M' "${thumbnailer[$1]}" -s "$2" "$3" "$shm/out.png" 2>&1 >/dev/null | tail -1 |
    awk '{ printf "%.1f", $1 / 1024 }'
}

failed=0
# One line: what, before, after (lower is better), the unit, and the target
# (empty for none).
report() {
  local what=$1 old=$2 new=$3 unit=$4 target=${5:-} verdict=""
  if [ -n "$target" ]; then
    if [ "$(echo "$new <= $target" | bc)" = 1 ]; then verdict="met (at most $target $unit)"; else
      verdict="MISSED (at most $target $unit)"
      failed=1
    fi
  fi
  awk -v w="$what" -v o="$old" -v n="$new" -v u="$unit" -v v="$verdict" 'BEGIN {
    printf "  %-44s %9.1f %9.1f %-3s %6.2fx  %s\n", w, o, n, u, (n > 0 ? o / n : 0), v
  }'
}

echo
echo "1,000,000 stitches                                  before     after     ratio"
for design in "${large[@]}"; do
  for size in 256 2560; do
    n=$rounds
    [ "$size" = 2560 ] && n=$large_rounds
    taskset -cp "$one" $$ >/dev/null
    old=$(best_ms before "$size" "$work/$design" "$n")
    new=$(best_ms after "$size" "$work/$design" "$n")
    taskset -cp "$all" $$ >/dev/null
    target=
    [ "$size" = 256 ] && target=40
    report "${design%.pec} $size px, one processor" "$old" "$new" ms "$target"
    old=$(best_ms before "$size" "$work/$design" "$n")
    new=$(best_ms after "$size" "$work/$design" "$n")
    target=
    [ "$size" = 2560 ] && target=400
    report "${design%.pec} $size px, $processors processors" "$old" "$new" ms "$target"
  done
  report "${design%.pec} 2560 px, peak memory" "$(peak_mb before 2560 "$work/$design")" \
    "$(peak_mb after 2560 "$work/$design")" MB 64
done

echo
echo "real designs at 256 px, whole process               before     after     ratio"
for design in "${samples[@]}" "${real_sized[@]/#/$work/}"; do
  report "$(basename "$design" .pec)" "$(best_ms before 256 "$design" "$rounds")" \
    "$(best_ms after 256 "$design" "$rounds")" ms 5
done

mapfile -d '' designs < <(find "$work/folder" -name '*.pec' -print0)
mkdir -p "$shm/thumbs"
# The folder's time in s, one after the other and on every processor.
folder_s() {
  local which=$1 start
  rm -f "$shm/thumbs/"*.png
  start=$(now)
  for ((i = 0; i < ${#designs[@]}; i++)); do "${thumbnailer[$which]}" -s 256 "${designs[i]}" "$shm/thumbs/$i.png"; done
  echo "$(now) - $start" | bc
}
folder_parallel_s() {
  local which=$1 start
  rm -f "$shm/thumbs/"*.png
  start=$(now)
  printf '%s\0' "${designs[@]}" | xargs -0 -P "$processors" -I{} sh -c '"$1" -s 256 "$2" "$3/$(basename "$2").png"' _ \
    "${thumbnailer[$which]}" {} "$shm/thumbs"
  echo "$(now) - $start" | bc
}
echo
echo "a folder of ${#designs[@]} designs at 256 px                before     after     ratio"
report "one after the other" "$(folder_s before)" "$(folder_s after)" s 5
report "$processors at a time" "$(folder_parallel_s before)" "$(folder_parallel_s after)" s
exit "$failed"
