#!/usr/bin/env bash
# The web page in headless Chromium: built with the wasm preset, loaded from
# a local server and from disk, its downloads compared with the native
# program's output (built by the native stage; built here when missing).
# The screenshots land in build/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."

packages=(chromium fonts-dejavu-core)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
scripts/setup.sh "${packages[@]}"
scripts/build-web.sh >/dev/null
if [ ! -x build/default/naldrix ]; then
  scripts/setup.sh g++ cmake ninja-build libgtest-dev
  . scripts/quietly.sh
  quietly cmake --preset default
  quietly cmake --build --preset default --target naldrix
fi

# playwright-core, as locked in web/test, drives the machine's Chromium.
mkdir -p build/web-test
cp web/test/package.json web/test/package-lock.json build/web-test/
(cd build/web-test && timeout 300 npm ci --no-audit --no-fund --loglevel=error)

timeout 600 node --test --test-timeout=300000 web/test/page.test.js
