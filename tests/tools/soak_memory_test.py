#!/usr/bin/env python3
"""tools/src/soak_memory.py on made-up memory samples: a warm-up's rise is not growth, nor a moment's
dip or the exit's fall; a steady rise after the warm-up is; a one-hour soak reports its growth without
judging it."""
import os
import subprocess
import sys
import tempfile

JUDGE = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "src", "soak_memory.py")


def samples(hours, kb_at):
    """A sample every 100 ms over `hours` game hours of 10 s each; kb_at(game hour) gives the kB."""
    total = hours * 10_000
    return "".join(f"{t} {int(kb_at(hours * t / total))}\n" for t in range(0, total + 1, 100))


def warm(h):
    """The warm-up: from 5 MB at the start to 200 MB at 0.8 game hours, then level."""
    return 5_000 + 195_000 * min(h / 0.8, 1.0)


CASES = [
    # what, hours, kB at a game hour, exit code, a text the output holds
    ("level after the warm-up", 8, warm, 0, "+0.00%"),
    ("a dip and a fall at the exit", 8, lambda h: warm(h) - (30_000 if 3.0 < h < 3.01 or h > 7.999 else 0), 0,
     "+0.00%"),
    ("0.5% a game hour after hour 1", 8, lambda h: warm(h) + 1_000 * max(h - 1, 0), 0, "limit 1%"),
    ("2% a game hour after hour 1", 3, lambda h: warm(h) + 4_000 * max(h - 1, 0), 1, "limit 1%"),
    ("a one-hour soak still warming up", 1, lambda h: 200_000 + 6_000 * h, 0, "not judged"),
]

failed = 0
with tempfile.TemporaryDirectory() as folder:
    for what, hours, kb_at, code, text in CASES:
        path = os.path.join(folder, "rss.txt")
        with open(path, "w") as f:
            f.write(samples(hours, kb_at))
        run = subprocess.run([sys.executable, JUDGE, path, str(hours)], capture_output=True, text=True)
        if run.returncode != code or text not in run.stdout:
            failed += 1
            print(f"FAILED: {what}: exit {run.returncode} (expected {code}), output:\n{run.stdout}{run.stderr}")
        else:
            print(f"ok: {what}")
sys.exit(1 if failed else 0)
