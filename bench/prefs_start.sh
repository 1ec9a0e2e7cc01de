#!/usr/bin/env bash
# Whole-process start with a large preferences file: the time from launch to the end of the first
# headless gameplay frame, for stores of 20, 40,000 and 150,000 keys (best of 3 runs each).
# Usage: bench/prefs_start.sh [ROADSTOP_BINARY ...]   (default: build/default/roadstop). Give an older
# build as a second binary to compare in one run; each run is cut off after 60 s.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -eq 0 ]; then
  tools/build default --target roadstop >/dev/null
  set -- build/default/roadstop
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for keys in 20 40000 150000; do
  python3 - "$work/prefs-$keys.json" "$keys" <<'PY'
import json, sys
path, n = sys.argv[1], int(sys.argv[2])
values = {"FIRST_TIME": 1, "C_LEVEL": 1, "C_CASH": 1000, "C_GOLD": 10, "music": 1, "sfx": 1}
values.update({"upgrade_slot_%d" % i: i * 37 for i in range(n - len(values))})
json.dump(values, open(path, "w"), indent=2, sort_keys=True)
PY
done
printf '%-40s %8s %10s %10s\n' binary keys bytes seconds
for bin in "$@"; do
  for keys in 20 40000 150000; do
    best=""
    for run in 1 2 3; do
      dir="$work/data"
      rm -rf "$dir" && mkdir -p "$dir" && cp "$work/prefs-$keys.json" "$dir/preferences.json"
      start=$(date +%s.%N)
      if ! timeout 60 "$bin" --headless --quiet --frames 1 --data-dir "$dir" >/dev/null 2>&1; then
        best=">60 (cut off)"
        break
      fi
      took=$(echo "$(date +%s.%N) - $start" | bc)
      if [ -z "$best" ] || [ "$(echo "$took < $best" | bc)" = 1 ]; then best=$took; fi
    done
    printf '%-40s %8s %10s %10s\n' "$bin" "$keys" "$(stat -c %s "$work/prefs-$keys.json")" "$best"
  done
done
