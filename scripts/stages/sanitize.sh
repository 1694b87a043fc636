#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer (preset `sanitize`): any report, leaks
# included, fails the test that caused it.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/setup.sh g++ cmake ninja-build libgtest-dev libspng-dev pkgconf python3 gettext strace
cmake --preset sanitize
cmake --build --preset sanitize
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --preset sanitize -j "$(nproc)"
