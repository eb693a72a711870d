#!/usr/bin/env bash
# Runs the headless game of two builds of Halbrent on the same world, seed and
# number of days, and compares their saves byte for byte: a change meant to
# make the simulation faster must leave every run as it was.
#   bash tools/same_run.sh OLD_PROGRAM NEW_PROGRAM WORLD_DIR SEED DAYS [SCENARIO [SWITCH...]]
# Switches after the scenario go to both runs (for example --all-computer
# --no-computer-military).
# Prints each run's figure and "same" or the first difference; exits 1 when
# the saves differ or a run failed.
set -euo pipefail
if [ $# -lt 5 ]; then
  echo "usage: bash tools/same_run.sh OLD NEW WORLD SEED DAYS [SCENARIO [SWITCH...]]" >&2
  exit 2
fi
old=$(realpath "$1"); new=$(realpath "$2"); world=$(realpath "$3")
seed=$4; days=$5; scenario=${6:-scenarios/1836}
shift $(( $# < 6 ? $# : 6 ))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for side in old new; do
  mkdir -p "$work/$side"
  # The scenario's event files must lie inside the game folder, links
  # included: they are copied, the rest of the world is linked.
  for entry in "$world"/*; do [ "$(basename "$entry")" = db ] || ln -s "$entry" "$work/$side/"; done
  mkdir "$work/$side/db"
  for entry in "$world"/db/*; do
    if [ "$(basename "$entry")" = events ]; then cp -r "$entry" "$work/$side/db/"; else ln -s "$entry" "$work/$side/db/"; fi
  done
  program=$old
  [ "$side" = new ] && program=$new
  (cd "$work/$side" && "$program" --headless --game "$scenario" --seed "$seed" --days "$days" \
     --save-at-end run.zug "$@" | sed "s/^/$side: /")
done
if cmp "$work/old/run.zug" "$work/new/run.zug"; then
  echo "same ($(stat -c %s "$work/new/run.zug") bytes)"
else
  exit 1
fi
