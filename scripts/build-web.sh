#!/usr/bin/env bash
# Sets up what is missing and builds the web page (preset wasm: the
# converter compiled with Emscripten, and the page's files). Prints the path
# of the page to open.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh cmake ninja-build emscripten node-acorn >&2
. scripts/quietly.sh
quietly cmake --preset wasm
quietly cmake --build --preset wasm
echo "$(pwd)/build/wasm/page/index.html"
