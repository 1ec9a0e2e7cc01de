#!/usr/bin/env python3
"""Reads tools/soak's memory samples and judges their growth.

    soak_memory.py SAMPLES HOURS

SAMPLES has one line per sample, "<milliseconds since start> <resident kB>", over a run of HOURS game
hours whose pace is taken as even (a headless run steps a fixed frame as fast as it can). Prints the
resident memory at the start and at each game hour, and the growth from the end of the first game
hour (the warm-up: scenes, pools, the sanitizer's caches and the shop's levels filling) to the end, as
a share of the first hour's figure per game hour. Exits 1 when that is over 1% a game hour. A run of
one hour has no hour after its warm-up: its growth over the second half hour is printed, not judged.
"""
import sys

LIMIT = 1.0  # percent a game hour


def at(samples, end, hours, hour):
    """The median of the samples over the 2% of the run's clock time up to that game hour's share of
    it (the nearest sample when none falls there): a moment's dip, or the exit's teardown at the end,
    does not stand for the hour."""
    t = end * hour / hours
    window = sorted(kb for ms, kb in samples if t - 0.02 * end <= ms <= t)
    if not window:
        return min(samples, key=lambda s: abs(s[0] - t))[1]
    return window[len(window) // 2]


def main(path, hours):
    samples = [tuple(map(int, line.split())) for line in open(path) if line.strip()]
    if len(samples) < 2:
        print("tools/soak: too few memory samples (the run took under two seconds)")
        return 0
    end = samples[-1][0] or 1
    for h in range(hours + 1):
        label = "start" if h == 0 else f"game hour {h}"
        print(f"tools/soak: {label}: {at(samples, end, hours, h) / 1024:.1f} MiB resident")
    first_h = 1 if hours >= 2 else 0.5
    first, last = at(samples, end, hours, first_h), at(samples, end, hours, hours)
    growth = (last - first) / first / (hours - first_h) * 100
    if hours < 2:
        print(f"tools/soak: growth {growth:+.2f}% a game hour over the second half hour "
              "(the first hour is warm-up: not judged; a soak of 2 hours or more judges it)")
        return 0
    print(f"tools/soak: growth {growth:+.2f}% a game hour (from hour 1 to {hours}; limit {LIMIT:g}%)")
    return 1 if growth > LIMIT else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2])))
