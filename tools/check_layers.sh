#!/usr/bin/env bash
# Checks that every include of the source tree runs down the floors of docs/architecture.md
# (or sideways within one folder), never up and never across to another room of the same
# floor. The floors are read from the page's ```floors block, lowest first, one floor a line,
# the rooms of a floor separated by blanks; a folder holds its subfolders. A source file in a
# folder that no floor names fails too, so a new folder gets its floor before its first file.
#   check_layers.sh ROOT [PAGE]   ROOT holds src/; PAGE defaults to ROOT/docs/architecture.md
# Exits 1 and names each wrong include, 0 when there is none.
set -euo pipefail
root=${1:?source root}
page=${2:-$root/docs/architecture.md}
[ -f "$page" ] || { echo "check_layers: no page $page" >&2; exit 2; }

# room<TAB>floor, one line a room, read from the fenced block.
rooms=$(awk '
  /^```floors[[:space:]]*$/ { inside = 1; next }
  inside && /^```/ { inside = 0; next }
  inside && NF { floor++; for (i = 1; i <= NF; i++) print $i "\t" floor }
' "$page")
[ -n "$rooms" ] || { echo "check_layers: $page has no floors block" >&2; exit 2; }

cd "$root"
find src -type f \( -name '*.cpp' -o -name '*.h' \) | sort | while read -r file; do
  # Every quoted include of the file, with its line number.
  { grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" || true; } | sed -E 's/^([0-9]+):.*"([^"]+)".*/\1 \2/' |
    while read -r line target; do echo "$file $line $target"; done
  # A file without includes still needs a floor.
  echo "$file 0 -"
done | awk -v rooms="$rooms" '
  BEGIN {
    n = split(rooms, rows, "\n")
    for (i = 1; i <= n; i++) { split(rows[i], f, "\t"); floor_of[f[1]] = f[2]; order[i] = f[1] }
    count = n; bad = 0
  }
  # The room that holds a path: the longest room name that is a folder prefix of it.
  function room(path,    i, best, r) {
    best = ""
    for (i = 1; i <= count; i++) {
      r = order[i]
      if ((index(path, r "/") == 1) && length(r) > length(best)) best = r
    }
    return best
  }
  {
    file = $1; line = $2; target = $3
    from = room(file)
    if (from == "") {
      if (!(file in unplaced)) { print file ": its folder has no floor in the page"; unplaced[file] = 1; bad = 1 }
      next
    }
    if (target == "-") next
    # Includes are written from src/ ("platform/db/quote.h"); a bare name is the same folder.
    if (index(target, "/") == 0) next
    to = room("src/" target)
    if (to == "" || to == from) next
    if (floor_of[to] > floor_of[from]) {
      print file ":" line ": includes " target ", which stands on a higher floor (" to " above " from ")"; bad = 1
    } else if (floor_of[to] == floor_of[from]) {
      print file ":" line ": includes " target ", another room of its own floor (" to " beside " from ")"; bad = 1
    }
  }
  END { exit bad }
'
