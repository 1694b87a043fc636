#!/usr/bin/env bash
# The functions of the core and the readers (pec/, pes/, machine_previews/,
# drawing/, render/) that no input of the three fuzzers reached: builds
# them with clang's source-based coverage (in build/fuzz-coverage), runs
# each once over its seeds, its corpus, the past crashers and the real
# designs, and prints every function that none entered, with the reason
# from tests/fuzz/unreached.txt why no input can. Fails where a function is
# left unreached without one. Run after scripts/stages/fuzz.sh, which makes
# the seeds and the corpora in build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh clang libclang-rt-14-dev llvm-14 cmake ninja-build python3 binutils
out=build/fuzz-coverage
fuzz=build/fuzz
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNALDRIX_WERROR=ON \
  -DNALDRIX_FUZZ=ON -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$out" --target convert_fuzzer picture_fuzzer steps_fuzzer >/dev/null

rm -rf "$out/profiles"
samples=()
if [ -d ../shared/samples ]; then samples+=(../shared/samples); fi
# Runs the fuzzer NAME once over FOLDERS (those that are there).
run_once() {
  local name=$1
  shift
  local folders=()
  for folder in "$@"; do [ -d "$folder" ] && folders+=("$folder"); done
  LLVM_PROFILE_FILE="$out/profiles/$name-%p.profraw" "$out/tests/fuzz/$name" -runs=0 -rss_limit_mb=2048 \
    "${folders[@]}" >"$out/$name-replay.log" 2>&1
}
run_once convert_fuzzer "$fuzz/seeds" "$fuzz/corpus" tests/fuzz/regressions "${samples[@]}"
run_once picture_fuzzer "$fuzz/picture-seeds" "$fuzz/picture-corpus" "${samples[@]}"
run_once steps_fuzzer "$fuzz/steps-seeds" "$fuzz/steps-corpus"
llvm-profdata-14 merge -sparse "$out"/profiles/*.profraw -o "$out/fuzzers.profdata"
llvm-cov-14 export -format=text "$out/tests/fuzz/convert_fuzzer" -object "$out/tests/fuzz/picture_fuzzer" \
  -object "$out/tests/fuzz/steps_fuzzer" -instr-profile="$out/fuzzers.profdata" >"$out/coverage.json"

python3 - "$out/coverage.json" "$PWD/" tests/fuzz/unreached.txt <<'PYTHON'
import json
import subprocess
import sys

coverage, root, reasons_file = sys.argv[1:4]
folders = ("pec/", "pes/", "machine_previews/", "drawing/", "render/")
reasons = []
for line in open(reasons_file, encoding="utf-8"):
    if line.strip() and not line.startswith("#"):
        start, why = line.rstrip("\n").split("\t", 1)
        reasons.append((start, why))

# Each function of the core by its name, entered by any of the fuzzers or
# not. Instances that the tests' plain twins (tests/reference/) make of the
# core's templates are theirs, not the core's: their names begin with the
# twin's file ("plain_walk.cpp:...").
entered = {}
for data in json.load(open(coverage))["data"]:
    for function in data["functions"]:
        path = function["filenames"][0]
        if not path.startswith(root) or not path[len(root):].startswith(folders):
            continue
        name = function["name"]
        if name.split(":", 1)[0].startswith("plain_"):
            continue
        if ":" in name and name.split(":", 1)[0].endswith(".cpp"):
            name = name.split(":", 1)[1]
        entered[name] = entered.get(name, 0) + function["count"]

unreached = sorted(name for name, count in entered.items() if count == 0)
shown = subprocess.run(["c++filt"], input="\n".join(unreached), capture_output=True, text=True).stdout.splitlines()
print(f"{len(entered) - len(unreached)} of {len(entered)} functions of the core and the readers reached")
left = 0
for name in sorted(shown):
    why = next((why for start, why in reasons if name.startswith(start)), None)
    if why is None:
        left += 1
        why = "NO INPUT REACHED IT"
    print(f"  unreached: {name}\n    {why}")
sys.exit(1 if left else 0)
PYTHON
