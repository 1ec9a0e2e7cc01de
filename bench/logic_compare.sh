#!/bin/sh
# The headless logic benches of two builds, interleaved: `runs` pairs of gameplay_bench and
# scaling_bench runs, first build then second, and min/median/max of each figure over the runs.
#
#   bench/logic_compare.sh OLD_BENCH_DIR NEW_BENCH_DIR [runs]
#   e.g. bench/logic_compare.sh /tmp/old/build/default/bench build/default/bench 9
set -eu
old=$1
new=$2
runs=${3:-9}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
i=0
while [ "$i" -lt "$runs" ]; do
  for side in old new; do
    if [ "$side" = old ]; then dir=$old; else dir=$new; fi
    for bench in gameplay_bench scaling_bench; do
      "$dir/$bench" --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
side = sys.argv[1]
for b in json.load(sys.stdin)["benchmarks"]:
    figures = {k: v for k, v in b.items() if k.endswith(("_us", "_share")) or k.startswith("alloc")}
    print(side, b["name"].replace("/iterations:1", ""), json.dumps(figures))
' "$side" >>"$out"
    done
  done
  i=$((i + 1))
done
python3 - "$out" <<'PY'
import collections, json, statistics, sys
runs = collections.defaultdict(list)
for line in open(sys.argv[1]):
    side, name, figures = line.split(" ", 2)
    runs[(name, side)].append(json.loads(figures))
for (name, side), rs in sorted(runs.items()):
    cells = []
    for k in ("median_us", "allocs_median", "allocs_mean", "physics_share", "anim_share", "crowd_share"):
        xs = [r[k] for r in rs if k in r]
        if xs:
            cells.append(f"{k} {min(xs):.3g}/{statistics.median(xs):.3g}/{max(xs):.3g}")
    print(f"{name:32s} {side:3s} " + " | ".join(cells))
PY
