#!/usr/bin/env bash
# Game logic per frame as the program runs it, measured from outside: `roadstop --headless` plays a
# returning level-1 player's gameplay scene for S game seconds, less the same start played for 0.1 s
# (start-up and shutdown), divided by the frames. Two builds, interleaved, RUNS pairs; prints
# min / median / max microseconds a frame for each.
#
#   bench/logic_whole_process.sh OLD_ROADSTOP NEW_ROADSTOP [RUNS] [S]     (defaults 5, 300)
set -euo pipefail
old=$1 new=$2 runs=${3:-5} seconds=${4:-300}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

play() {  # binary, game seconds -> wall seconds
  rm -rf "$scratch/data" && mkdir -p "$scratch/data"
  printf '{"FIRST_TIME":1,"TutorialFinish":1,"UserConsent":1,"C_LEVEL":1,"C_CASH":1000,"normal":1000,"highoctane":1000,"diesel":1000}\n' \
    >"$scratch/data/preferences.json"
  local t0 t1
  t0=$(date +%s.%N)
  "$1" --headless --quiet --data-dir "$scratch/data" --scene Gameplay --seconds "$2" >/dev/null
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}

for ((i = 0; i < runs; i++)); do
  for side in old new; do
    bin=$old
    [ "$side" = new ] && bin=$new
    long=$(play "$bin" "$seconds")
    short=$(play "$bin" 0.1)
    echo "$side $(echo "($long - $short) * 1000000 / ($seconds * 60)" | bc -l)" >>"$scratch/figures"
  done
done
for side in old new; do
  grep "^$side " "$scratch/figures" | cut -d' ' -f2 | sort -n |
    awk -v s="$side" '{ a[NR] = $1 } END { printf "%s  %.1f / %.1f / %.1f us a frame\n", s, a[1], a[int((NR + 1) / 2)], a[NR] }'
done
