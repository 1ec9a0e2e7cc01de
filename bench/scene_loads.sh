#!/usr/bin/env bash
# Whole-process times of the launch flow's scene loads, in SDL's offscreen window (no display needed),
# read from outside through the runtime's line per load:
#   Scene "Gameplay" loaded in 64 ms over 4 frames (longest frame 39 ms)
# Each run is one launch of the game on a fresh data folder (a first start) that measures, in turn:
#   1. launch to the end of the first scene's first frame (from just before exec to the time stamp of
#      that scene's line), and the longest frame of that first load;
#   2. the start of a background load of the menu scene to the end of its first frame;
#   3. the start of a background load of the gameplay scene to the end of its first frame;
# with the longest main-thread frame of each load. The three are taken in the same process, one after
# the other, so every run interleaves them and a busy moment of the machine falls on all of them.
# Every frame waits until it is drawn (--finish-frames): offscreen there is no display refresh to pace
# the frames, so cheap menu frames would queue their drawing in the software rasteriser and the first
# gameplay frame would wait for all of it, charging the load for the menu's pictures.
# Prints the minimum, median and maximum over the runs.
#
#   bench/scene_loads.sh [RUNS]        (default 15)
#
# By default (FLOW=1) it follows the game's own launch: the consent scene first (on a data folder where
# the question was answered before, so it passes straight on), the splash, whose watchdog loads the
# menu in the background two seconds after it sees the network (--network on; the wait is not part of
# the load), then the gameplay scene loaded in the background from the menu as its Play button does
# after its 0.3 s advert wait (not counted either; no advert is shown). FLOW=0 uses the parameters below.
#
# The scenes are parameters, so the bench can follow the launch flow as it grows:
#   FIRST_SCENE  the scene the game starts in (default MainMenu; empty: the game's own first scene)
#   MENU_SCENE   the menu scene (default MainMenu)
#   PLAY_SCENE   the scene the menu's play button loads (default Gameplay)
#   MENU_BY_FLOW 1 when the game's own flow loads the menu scene in the background (then only the
#                gameplay load is asked for, once the menu is up); default 0: --load-async loads it
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
first=${FIRST_SCENE-MainMenu}
menu=${MENU_SCENE-MainMenu}
play=${PLAY_SCENE-Gameplay}
menu_by_flow=${MENU_BY_FLOW-0}
flow=${FLOW-1}
frames=120
if [ "$flow" = 1 ]; then
  first=Consent menu=MainMenu play=Gameplay menu_by_flow=1
fi
tools/build default --target roadstop >/dev/null
bin=$PWD/build/default/roadstop
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if [ "$flow" = 1 ]; then
  # 2 s of the splash's wait, the menu's 30 frames, the gameplay load and its first frames.
  args=(--data-dir "$scratch/data" --seconds 4 --finish-frames --network on)
else
  args=(--data-dir "$scratch/data" --frames "$frames" --finish-frames)
  [ -n "$first" ] && args+=(--scene "$first")
fi
[ "$menu_by_flow" = 1 ] || args+=(--load-async "$menu")
args+=(--load-async "$menu:$play")

# Milliseconds since midnight of a local time "HH:MM:SS.fraction" (the log's time stamps).
ms_of_day() { awk -F: '{ printf "%.3f", ($1 * 3600 + $2 * 60 + $3) * 1000 }' <<<"$1"; }

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
: >"$scratch/figures"
for ((i = 0; i < runs; i++)); do
  rm -rf "$scratch/data"
  if [ "$flow" = 1 ]; then
    mkdir -p "$scratch/data"
    printf '{"UserConsent": 1}\n' >"$scratch/data/preferences.json"
  fi
  launch=$(date +%H:%M:%S.%N)
  "$bin" "${args[@]}" >"$scratch/out" 2>&1 || { cat "$scratch/out" >&2; exit 1; }
  # launch_ms first_longest menu_ms menu_longest play_ms play_longest
  awk -v launch="$(ms_of_day "$launch")" -v first="$first" -v menu="$menu" -v play="$play" '
    function figure(line, what,    m) {
      match(line, what == "ms" ? "loaded in [0-9]+ ms" : "longest frame [0-9]+ ms")
      m = substr(line, RSTART, RLENGTH); gsub(/[^0-9]/, "", m); return m
    }
    /\] Scene ".*" loaded in / {
      name = $0; sub(/^.*\] Scene "/, "", name); sub(/".*$/, "", name)
      stamp = substr($0, 2, 12); split(stamp, t, ":")
      at = (t[1] * 3600 + t[2] * 60 + t[3]) * 1000
      ++seen[name]
      if (!have_first) { have_first = 1; d = at - launch; if (d < 0) d += 86400000
                         launch_ms = d; first_long = figure($0, "long"); if (first == "" || name == first) next }
      if (name == menu && menu_ms == "") { menu_ms = figure($0, "ms"); menu_long = figure($0, "long") }
      else if (name == play && play_ms == "") { play_ms = figure($0, "ms"); play_long = figure($0, "long") }
    }
    END {
      if (menu_ms == "" || play_ms == "") { print "missing a load line" > "/dev/stderr"; exit 1 }
      printf "%.0f %s %s %s %s %s\n", launch_ms, first_long, menu_ms, menu_long, play_ms, play_long
    }' "$scratch/out" >>"$scratch/figures" || { cat "$scratch/out" >&2; exit 1; }
done

echo "$runs runs: $bin ${args[*]/$scratch/TMP}"
echo "(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy; ms, min / median / max)"
stats() {
  sort -n | awk '{ a[NR] = $1 } END { printf "%5d / %5d / %5d", a[1], a[int((NR + 1) / 2)], a[NR] }'
}
column() { cut -d' ' -f"$1" "$scratch/figures" | stats; }
printf '%-44s %s   longest frame %s\n' "launch to first frame of ${first:-the first scene}" "$(column 1)" "$(column 2)"
printf '%-44s %s   longest frame %s\n' "\"$menu\" load to its first frame" "$(column 3)" "$(column 4)"
printf '%-44s %s   longest frame %s\n' "\"$play\" load to its first frame" "$(column 5)" "$(column 6)"
