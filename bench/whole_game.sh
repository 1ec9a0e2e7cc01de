#!/usr/bin/env bash
# Wall time of the whole game played headless, as a person or CI starts it, in runs that interleave:
#
#  - scenario: `roadstop --headless --scenario tests/scenarios/whole_game.scn` (the scenario runner
#    makes and removes its own fresh data folder), at the scenario's own seed;
#  - autoplay: `roadstop --headless --autoplay --network on --seed N --data-dir <fresh folder>`, the
#    autoplay player from the consent question to shop level 5 (it stops there by itself), the seed
#    N = 1, 2, ... a new one each run.
#
# Each run is the whole process, start-up and exit included. Prints each run's time (and the autoplay's
# summary line), then min/median/max of each. A run that fails stops the bench with its command.
# Goal: the scenario under 30 s at the median.
#
#   bench/whole_game.sh [RUNS]      (default 9)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
tools/build default --target roadstop >/dev/null
bin=$PWD/build/default/roadstop
scenario=tests/scenarios/whole_game.scn
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
: >"$scratch/times"

# Runs "$@" once; appends "<kind> <seconds>" to the times and prints the run.
timed() {
  local kind=$1
  shift
  local start end status=0
  start=$(date +%s%N)
  "$@" >"$scratch/out" 2>&1 || status=$?
  end=$(date +%s%N)
  if [ "$status" -ne 0 ]; then
    tail -n 5 "$scratch/out" >&2
    echo "bench/whole_game.sh: $kind failed with $status: $*" >&2
    exit 1
  fi
  local seconds
  seconds=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
  echo "$kind $seconds" >>"$scratch/times"
  printf '%-9s %8s s  %s\n' "$kind" "$seconds" "$(grep -E '^(autoplay|scenario)' "$scratch/out" | tail -n 1)"
}

for ((i = 1; i <= runs; i++)); do
  timed scenario "$bin" --headless --quiet --scenario "$scenario"
  rm -rf "$scratch/data"
  timed autoplay "$bin" --headless --quiet --autoplay --network on --seed "$i" --data-dir "$scratch/data"
  if ! grep -q '"C_LEVEL": 5' "$scratch/data/preferences.json"; then
    echo "bench/whole_game.sh: autoplay at seed $i did not reach shop level 5" >&2
    exit 1
  fi
done

python3 - "$scratch/times" "$runs" <<'PY'
import collections, statistics, sys
times = collections.defaultdict(list)
for line in open(sys.argv[1]):
    kind, seconds = line.split()
    times[kind].append(float(seconds))
print(f"over {sys.argv[2]} interleaved runs, wall seconds min/median/max:")
for kind, xs in times.items():
    print(f"  {kind:9s} {min(xs):.3f} / {statistics.median(xs):.3f} / {max(xs):.3f}")
PY
