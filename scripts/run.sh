#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database when there is none and
# starts the program on 127.0.0.1, printing the address to open and the demo login.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
exec "$build/cashbank" "$@"
