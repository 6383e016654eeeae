#!/usr/bin/env bash
# Installs what is missing, builds from scratch in build-test/ and runs every test.
# Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build-test"
rm -rf "$build"
jobs=$(nproc)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCB_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
ctest -j "$jobs" --output-on-failure --timeout 600

# --- Browser tests: Playwright (tests/browser, pinned in its package-lock.json) driving
# Debian's chromium through the browser display's demo program and through the program
# itself (cashbank on a new database of its own); screenshots go to $build/browser-artifacts/.
if ! command -v npm >/dev/null; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
fi
(cd "$root/tests/browser" && npm ci --no-audit --no-fund --loglevel=error)
# The program and the browser run with a home of their own: the tests never reach the
# settings or the demo database of whoever runs them.
test_home=$(mktemp -d)
trap 'rm -rf "$test_home"' EXIT
(cd "$root/tests/browser" && env -u CB_SETTINGS_DIR -u CB_DATABASE HOME="$test_home" \
  XDG_CONFIG_HOME="$test_home/.config" XDG_DATA_HOME="$test_home/.local/share" \
  XDG_CACHE_HOME="$test_home/.cache" CB_BUILD_DIR="$build" \
  node --test --test-concurrency=1 display.test.js host.test.js keys.test.js types.test.js cash.test.js)
# --- end of the browser tests ---
