#!/usr/bin/env bash
# The web page's time from drop to painted picture for designs of 1,000,000
# stitches (bench/web_picture.js), RUNS times each (5 by default). Sets up
# what is missing first: Chromium, the page, the native make_large_designs
# that writes the designs, and playwright-core as locked in web/test.
#   bench/web_picture.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(chromium fonts-dejavu-core g++ cmake ninja-build libgtest-dev)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
scripts/setup.sh "${packages[@]}"
scripts/build-web.sh >/dev/null
. scripts/quietly.sh
if [ ! -x build/default/bench/make_large_designs ]; then
  quietly cmake --preset default
  quietly cmake --build --preset default --target make_large_designs
fi
mkdir -p build/web-test
cp web/test/package.json web/test/package-lock.json build/web-test/
(cd build/web-test && quietly npm ci --no-audit --no-fund --loglevel=error)

designs=$(mktemp -d)
trap 'rm -rf "$designs"' EXIT
build/default/bench/make_large_designs "$designs" \
  v1-upright-1000000st-1c.pec v1-upright-1000000st-64c.pec v55-turned-1000000st-256c.pec >/dev/null
node bench/web_picture.js "$designs" "${1:-5}"
