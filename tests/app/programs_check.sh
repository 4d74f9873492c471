#!/usr/bin/env bash
# scripts/run builds the target "programs"; that target must bring every program a
# user starts, and peizhiqi must land beside frontdesk, where frontdesk looks for it.
set -euo pipefail
SRC="$1"
BIN="$2"
grep -q -- '--target programs' "$SRC/scripts/run" || { echo "scripts/run does not build the target programs"; exit 1; }
inputs="$(ninja -C "$BIN" -t query programs)"
for p in frontdesk peizhiqi padterm kitchen-display; do
  grep -Eq "(^|/)$p\$" <<<"$inputs" || { echo "the target programs lacks $p"; exit 1; }
done
for f in src/app/frontdesk src/app/peizhiqi src/app/kitchen-display tools/padterm/padterm; do
  [ -x "$BIN/$f" ] || { echo "$f was not built"; exit 1; }
done
echo "programs: frontdesk, peizhiqi, kitchen-display, padterm"
