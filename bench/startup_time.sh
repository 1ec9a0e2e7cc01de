#!/usr/bin/env bash
# Whole-process times of the game: from exec to the end of a run of one gameplay frame (so start to
# the first frame, plus the exit), headless and in SDL's offscreen window, each the median of several
# runs on a fresh data folder (a first start); the window's start to the end of its first frame
# without the exit (first_frame_bench, timed from its exec); and how much faster than real time a
# headless run of ten game minutes plays, start-up included.
#
#   bench/startup_time.sh [RUNS]      (default 9)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
tools/build default --target roadstop --target first_frame_bench >/dev/null
bin=$PWD/build/default/roadstop
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Median wall time in ms of running "$@" $runs times, each in a new data folder.
median_ms() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    rm -rf "$scratch/data"
    local start end
    start=$(date +%s%N)
    "$@" --data-dir "$scratch/data" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] / 1000 }'
}

echo "headless, start to first gameplay frame   $(median_ms "$bin" --headless --quiet --frames 1) ms"
echo "window (offscreen), start to first frame  $(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy median_ms "$bin" --quiet --frames 1) ms"

first=()
for ((i = 0; i < runs; i++)); do
  first+=("$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ROADSTOP_LAUNCH_NS=$(date +%s%N) \
    build/default/bench/first_frame_bench | sed -n 's/^start to first frame \([0-9.]*\) ms.*/\1 &/p')")
done
echo "window (offscreen), start to end of first frame, median of $runs:"
printf '%s\n' "${first[@]}" | sort -n | awk '{ a[NR] = $0 } END { sub(/^[0-9.]* /, "", a[int((NR + 1) / 2)]); print "  " a[int((NR + 1) / 2)] }'

rm -rf "$scratch/data"
start=$(date +%s%N)
"$bin" --headless --quiet --seconds 600 --data-dir "$scratch/data" >/dev/null
end=$(date +%s%N)
awk -v ns=$((end - start)) 'BEGIN { printf "headless, 600 game seconds               %.0f ms (%.0fx real time)\n", ns / 1e6, 600 / (ns / 1e9) }'
