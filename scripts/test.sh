#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n=== %s\n' "$*"; }

step "Setting up"
scripts/setup.sh g++ cmake ninja-build libgtest-dev

step "Native build and tests"
cmake --preset default
cmake --build --preset default
ctest --preset default -j "$(nproc)"

step "All tests passed"
