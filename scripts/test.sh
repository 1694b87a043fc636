#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test. Each stage
# is a script of its own under scripts/stages/, run in this order; the first
# failure stops the run.
set -euo pipefail
cd "$(dirname "$0")/.."

stages=(
  native
  package
  sanitize
  plain
  valgrind
  windows
  web
  fuzz
)

for stage in "${stages[@]}"; do
  printf '\n=== %s\n' "$stage"
  start=$(date +%s)
  if ! "scripts/stages/$stage.sh"; then
    printf '=== %s FAILED after %ss\n' "$stage" "$(( $(date +%s) - start ))"
    exit 1
  fi
  printf '=== %s passed in %ss\n' "$stage" "$(( $(date +%s) - start ))"
done
printf '\nAll tests passed.\n'
