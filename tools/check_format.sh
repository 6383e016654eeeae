#!/usr/bin/env bash
# Checks that the C++ sources of src/, tests/ and bench/ stand as the project's .clang-format
# lays them out. Exits 1 and names the files that differ (`clang-format -i FILE` mends one).
set -euo pipefail
root=${1:?source root}
cd "$root"
command -v clang-format >/dev/null ||
  { echo "check_format: clang-format is missing (scripts/packages.txt)" >&2; exit 2; }
list() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h'
  else
    find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0
  fi
}
bad=$(list | xargs -0 -r -P "$(nproc)" -n 16 sh -c \
  'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f: not as .clang-format lays it out"; done' sh)
[ -z "$bad" ] || { echo "$bad"; exit 1; }
