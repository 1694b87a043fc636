# Sourced by the web stage and the page's benchmarks, with `build` set to
# the build folder and the native targets they need as arguments: sets up
# what is missing, builds the page with the wasm preset (as
# scripts/build-web.sh builds it), builds those native targets where they
# are missing, and installs playwright-core as locked in web/test, which
# drives the machine's Chromium, into "$build/web-test".

web_packages=(chromium fonts-dejavu-core cmake ninja-build emscripten node-acorn python3)
command -v node >/dev/null || web_packages+=(nodejs)
command -v npm >/dev/null || web_packages+=(npm)
scripts/setup.sh "${web_packages[@]}"
. scripts/quietly.sh
# The wasm preset's environment holds for its configure step only.
quietly cmake --preset wasm -B "$build/wasm"
NODE_PATH=/usr/share/nodejs quietly cmake --build "$build/wasm"
web_native_missing=false
for web_target in "$@"; do
  case $web_target in
    make_large_designs) [ -x "$build/default/bench/$web_target" ] || web_native_missing=true ;;
    *) [ -x "$build/default/$web_target" ] || web_native_missing=true ;;
  esac
done
if $web_native_missing; then
  scripts/setup.sh g++ libgtest-dev libspng-dev pkgconf python3 gettext
  quietly cmake --preset default -B "$build/default"
  quietly cmake --build "$build/default" --target "$@"
fi
mkdir -p "$build/web-test"
cp web/test/package.json web/test/package-lock.json "$build/web-test/"
(cd "$build/web-test" && timeout 300 npm ci --no-audit --no-fund --loglevel=error)
