#!/usr/bin/env bash
# Sets up what is missing and builds the web page (preset wasm: the
# converter compiled with Emscripten, and the page's files). Prints the path
# of the page to open.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh cmake ninja-build emscripten node-acorn >&2
cmake --preset wasm >/dev/null
cmake --build --preset wasm >/dev/null
echo "$(pwd)/build/wasm/page/index.html"
