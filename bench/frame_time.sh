#!/usr/bin/env bash
# Whole-process frame time of the gameplay scene against a bare clear-and-swap loop (median of 600
# frames each, vsync off, 1280 x 720), and the gameplay frame with the sun's shadow filtered against
# one plain look-up (alternating blocks of 25 frames). Builds the benchmark, then runs it in SDL's offscreen window
# (no display needed), and under Xvfb too when xvfb-run is there.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build default --target frame_time_bench >/dev/null
bin=build/default/bench/frame_time_bench
echo "== offscreen (EGL)"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" "$@"
if command -v xvfb-run >/dev/null 2>&1; then
  echo "== Xvfb (GLX)"
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24" "$bin" "$@"
fi
