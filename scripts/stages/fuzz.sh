#!/usr/bin/env bash
# Bounded runs of the fuzzers (preset `fuzz`) on FUZZ_JOBS processes (every
# core by default): over the in-memory converter for FUZZ_SECONDS seconds
# (120 by default), then over the design picture's renderer and the reader
# of a PES file's PEC image, PEC and PES input at any size asked, for
# FUZZ_PICTURE_SECONDS (60 by default), then over the input's path and the
# order of the conversion's steps for FUZZ_STEPS_SECONDS (60 by default);
# last the functions of the core and the readers that no input reached, each
# with why no input can (scripts/fuzz-unreached.sh, which fails on one
# without). Any finding fails the stage: a
# crash, a sanitizer report, a leak, a fault of the layout check or of the
# picture's, a timeout or running out of memory. The input that caused it
# is left in build/fuzz/findings/, the whole logs in build/fuzz/convert_fuzzer.log
# and build/fuzz/picture_fuzzer.log; new inputs stay in build/fuzz/corpus/
# and build/fuzz/picture-corpus/ for the next run.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${FUZZ_SECONDS:-120}"
picture_seconds="${FUZZ_PICTURE_SECONDS:-60}"
steps_seconds="${FUZZ_STEPS_SECONDS:-60}"
jobs="${FUZZ_JOBS:-$(nproc)}"

scripts/setup.sh clang libclang-rt-14-dev llvm-14 cmake ninja-build libgtest-dev libspng-dev pkgconf python3 gettext
cmake --preset fuzz
cmake --build --preset fuzz

out=build/fuzz
rm -rf "$out/seeds" "$out/picture-seeds" "$out/steps-seeds"
mkdir -p "$out/corpus" "$out/picture-corpus" "$out/steps-corpus" "$out/findings"
"$out/tests/fuzz/make_fuzz_seeds" "$out/seeds" "$out/picture-seeds" "$out/steps-seeds"
inputs=("$out/seeds" tests/fuzz/regressions)
if [ -d ../shared/samples ]; then inputs+=(../shared/samples); fi

# Runs the fuzzer NAME for SECONDS over its CORPUS and the INPUTS after,
# and stops the stage with what it found; else prints its last status line
# (executions, coverage: cov edges, ft features).
#   run_fuzzer NAME SECONDS CORPUS INPUTS...
run_fuzzer() {
  local name=$1 time=$2 corpus=$3
  shift 3
  local log="$out/$name.log"
  echo "running $name for ${time}s on $jobs processes"
  if ! "$out/tests/fuzz/$name" -fork="$jobs" -max_total_time="$time" \
      -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 -timeout=10 -rss_limit_mb=2048 \
      -max_len=8192 -dict=tests/fuzz/pec.dict -artifact_prefix="$out/findings/" \
      "$corpus" "$@" >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "$name found a fault; the input is in $out/findings/:" >&2
    ls -l "$out/findings/" >&2
    exit 1
  fi
  grep -E '^#[0-9]+' "$log" | tail -n 1
}

run_fuzzer convert_fuzzer "$seconds" "$out/corpus" "${inputs[@]}"
# The pictures: the real designs join as they are (their last two bytes
# then ask for the size).
picture_inputs=("$out/picture-seeds" tests/fuzz/regressions)
if [ -d ../shared/samples ]; then picture_inputs+=(../shared/samples); fi
run_fuzzer picture_fuzzer "$picture_seconds" "$out/picture-corpus" "${picture_inputs[@]}"
# The path's names and the conversion's steps.
run_fuzzer steps_fuzzer "$steps_seconds" "$out/steps-corpus" "$out/steps-seeds"
scripts/fuzz-unreached.sh
