#!/usr/bin/env bash
# The include check must fail on an include that runs up a floor: a copy of the source tree
# gets one (the runtime's text helpers including the data layer's quoting), and the check over
# it must exit 1 naming that line, while it passes over the same copy without it.
set -euo pipefail
root=${1:?source root}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/src" "$work/src"
"$root/tools/check_layers.sh" "$work" "$root/docs/architecture.md" >/dev/null ||
  { echo "the unchanged copy should pass"; exit 1; }
printf '#include "platform/db/quote.h"\n' >>"$work/src/platform/runtime/text.h"
if out=$("$root/tools/check_layers.sh" "$work" "$root/docs/architecture.md"); then
  echo "the planted include passed the check"; exit 1
fi
grep -q '^src/platform/runtime/text.h:[0-9]*: includes platform/db/quote.h, which stands on a higher floor' <<<"$out" ||
  { echo "the check did not name the planted include:"; echo "$out"; exit 1; }
# A file in a folder without a floor fails too.
mkdir -p "$work/src/nowhere"
sed -i '$d' "$work/src/platform/runtime/text.h"
printf '// nothing\n' >"$work/src/nowhere/x.h"
if out=$("$root/tools/check_layers.sh" "$work" "$root/docs/architecture.md"); then
  echo "a folder without a floor passed the check"; exit 1
fi
grep -q '^src/nowhere/x.h: its folder has no floor' <<<"$out" || { echo "$out"; exit 1; }
echo "ok"
