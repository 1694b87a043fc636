#!/usr/bin/env bash
# The whole test suite built without vector code (preset `plain`): every
# run of short stitches is then taken one stitch at a time, and the tests
# hold that path to the same bytes.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/setup.sh g++ cmake ninja-build libgtest-dev libspng-dev pkgconf python3 gettext strace
cmake --preset plain
cmake --build --preset plain
ctest --preset plain -j "$(nproc)"
