#!/usr/bin/env bash
# Installs what is missing, builds from scratch in build-test/ and runs every test.
# Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build-test"
rm -rf "$build"
jobs=${CB_JOBS:-$(nproc)}  # CB_JOBS: fewer jobs on a shared machine
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCB_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"

# --- The database server: a throw-away PostgreSQL cluster in the build folder for this run,
# stopped however the run ends. The tests find it through CB_TEST_PG: the SQL files of the
# data layer run on both engines in the first pass, and the second pass runs the data
# layer's and the module's database tests again with the server as their database.
pg_folder="$build/pg"
test_home=""
# One trap for everything the run starts or makes: a second trap would replace the first.
cleanup() {
  "$root/scripts/pg-cluster.sh" stop "$pg_folder" || true
  if [ -n "$test_home" ]; then rm -rf "$test_home"; fi
}
trap cleanup EXIT
CB_TEST_PG=$("$root/scripts/pg-cluster.sh" start "$pg_folder")
export CB_TEST_PG
ctest -j "$jobs" --output-on-failure --timeout 600
# Tests that cannot run on the server yet, as a ctest pattern (with a few words why each);
# none at present.
not_yet=''
exclude=()
if [ -n "$not_yet" ]; then exclude=(-E "$not_yet"); fi
CB_TEST_ENGINE=postgres ctest -j "$jobs" --output-on-failure --timeout 600 -L '^test_(db|schema|bruma|module)$' "${exclude[@]}"
# --- end of the database server ---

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
(cd "$root/tests/browser" && env -u CB_SETTINGS_DIR -u CB_DATABASE HOME="$test_home" \
  XDG_CONFIG_HOME="$test_home/.config" XDG_DATA_HOME="$test_home/.local/share" \
  XDG_CACHE_HOME="$test_home/.cache" CB_BUILD_DIR="$build" \
  node --test --test-concurrency=1 ./*.test.js)
# --- end of the browser tests ---
