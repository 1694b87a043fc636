#!/usr/bin/env bash
# The native release build and its test suite.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/setup.sh g++ cmake ninja-build libgtest-dev libspng-dev pkgconf python3 gettext libbenchmark-dev strace
cmake --preset default
cmake --build --preset default
ctest --preset default -j "$(nproc)"
