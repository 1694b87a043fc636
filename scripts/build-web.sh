#!/usr/bin/env bash
# Sets up what is missing and builds the web page (preset wasm: the
# converter compiled with Emscripten, the page's files and, installed by npm
# as web/package-lock.json pins it, the zip library the page bundles).
# Prints the path of the page to open.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build emscripten node-acorn python3)
command -v npm >/dev/null || packages+=(npm)
scripts/setup.sh "${packages[@]}" >&2
. scripts/quietly.sh
quietly cmake --preset wasm
quietly cmake --build --preset wasm
echo "$(pwd)/build/wasm/page/index.html"
