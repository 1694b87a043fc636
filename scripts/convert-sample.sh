#!/usr/bin/env bash
# Sets up what is missing, builds naldrix and converts the bundled sample
# design. Prints the path of the PES file it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh g++ cmake ninja-build libgtest-dev libspng-dev pkgconf python3 gettext >&2
. scripts/quietly.sh
quietly cmake --preset default
quietly cmake --build --preset default --target naldrix

mkdir -p build/sample
cp examples/flower.pec build/sample/flower.pec
rm -f build/sample/flower.pes
build/default/naldrix build/sample/flower.pec >/dev/null
output="$(pwd)/build/sample/flower.pes"
if [ ! -f "$output" ]; then
  echo "naldrix did not write $output" >&2
  exit 1
fi
echo "$output"
