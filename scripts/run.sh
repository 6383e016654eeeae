#!/usr/bin/env bash
# Installs what is missing, builds the program, and starts it on 127.0.0.1: it creates the
# demo database when there is none (printing the demo logins and their passwords that once)
# and prints the address to open. Options are passed on (./scripts/run.sh --help); CB_JOBS
# sets the number of build jobs (all cores by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build"
jobs=${CB_JOBS:-$(nproc)}  # CB_JOBS: fewer build jobs on a shared machine
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target cashbank -j "$jobs"
exec "$build/cashbank" "$@"
