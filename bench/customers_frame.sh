#!/usr/bin/env bash
# Whole-frame cost of twelve animated customers against the empty shop (median of 400 frames each,
# vsync off, 1280 x 720) in SDL's offscreen window, and under Xvfb too when xvfb-run is there.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build default --target customers_frame_bench >/dev/null
bin=build/default/bench/customers_frame_bench
echo "== offscreen (EGL)"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" "$@"
if command -v xvfb-run >/dev/null 2>&1; then
  echo "== Xvfb (GLX)"
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24" "$bin" "$@"
fi
