#!/bin/sh
# Makes the saved-game fixtures in tests/saves/ with the roadstop binary given (the build of commit
# 50c47d6): each folder is what that build's own play leaves, as tests/saves/README.md describes.
#   tests/saves/make/make_fixtures.sh /path/to/old/build/default/roadstop
set -eu
old=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(dirname "$here")
play() { "$old" --headless --quiet --data-dir "$1" --scenario "$here/$2"; }

rm -rf "$out/fresh_install" "$out/level3_in_debt" "$out/damaged_prefs"

# a. A fresh install, played for a minute.
play "$out/fresh_install" fresh_install.scn

# b. The same first session, then a second one to shop level 3 in debt with the music muted.
play "$out/level3_in_debt" fresh_install.scn
play "$out/level3_in_debt" level3_in_debt.scn

# c. The same first session, a second one that saves a few changes, then preferences.json cut short
#    in the middle of a line, as a write torn by a power cut leaves it.
play "$out/damaged_prefs" fresh_install.scn
play "$out/damaged_prefs" damaged_prefs.scn
truncate -s 40 "$out/damaged_prefs/preferences.json"
