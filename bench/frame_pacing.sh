#!/usr/bin/env bash
# Frame pacing in a real window (bench/frame/frame_pacing.cpp): the start view, the shop with 6 and 12
# customers and the forecourt with cars, against one full-screen pass of the game's lit shader and a
# bare clear-and-swap, in turns; p50, p99 and max frame time over 1,200 frames each, then the process's
# resident memory and the heap our code holds. Builds the benchmark, then runs it in SDL's offscreen
# window (no display needed). Arguments go to the benchmark (--frames N, --width W, --height H).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build default --target frame_pacing_bench >/dev/null
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/default/bench/frame_pacing_bench "$@"
