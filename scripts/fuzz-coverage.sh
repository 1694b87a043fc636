#!/usr/bin/env bash
# Line coverage of the converter by the fuzzer's corpus: builds the fuzz
# target with clang's source-based coverage (in build/fuzz-coverage), runs
# every input of build/fuzz/corpus, the seed designs, the past crashers and
# the real designs once, and prints llvm-cov's report for pec/, pes/ and
# machine_previews/. Run scripts/stages/fuzz.sh first to have a corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh clang libclang-rt-14-dev llvm-14 cmake ninja-build libgtest-dev libspng-dev pkgconf python3 gettext
out=build/fuzz-coverage
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNALDRIX_FUZZ=ON -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$out" --target convert_fuzzer make_fuzz_seeds >/dev/null

rm -rf "$out/seeds" "$out/profiles"
LLVM_PROFILE_FILE="$out/seeds.profraw" "$out/tests/fuzz/make_fuzz_seeds" "$out/seeds"
inputs=("$out/seeds" tests/fuzz/regressions)
if [ -d build/fuzz/corpus ]; then inputs+=(build/fuzz/corpus); fi
if [ -d ../shared/samples ]; then inputs+=(../shared/samples); fi
LLVM_PROFILE_FILE="$out/profiles/%p.profraw" "$out/tests/fuzz/convert_fuzzer" -runs=0 "${inputs[@]}" 2>&1 |
  grep -E 'INITED|files found'
llvm-profdata-14 merge -sparse "$out"/profiles/*.profraw -o "$out/corpus.profdata"
llvm-cov-14 report "$out/tests/fuzz/convert_fuzzer" -instr-profile="$out/corpus.profdata" \
  "$PWD/pec" "$PWD/pes" "$PWD/machine_previews"
