#!/usr/bin/env bash
# Fails when a file under Game/ includes a folder on a higher floor than its
# own, or sits in a folder that has no floor. The floors, from the ground up
# (the folders of one line share a floor and may include each other); the
# README's "Layout" says the same. A lower floor reaches a higher one only
# through a hook table it owns, which the program fills at start-up.
set -euo pipefail
cd "$(dirname "$0")/.."

floors=(
  "platform"
  "core"
  "gfx"
  "world military"
  "session"
  "country"
  "ai"
  "events"
  "screen"
  "windows report"
  "frontend exporter"
  "app"
)

table=""
for i in "${!floors[@]}"; do
  for dir in ${floors[$i]}; do table+="$dir=$i "; done
done

status=0
for dir in Game/*/; do
  name=$(basename "$dir")
  case " $table" in *" $name="*) ;; *)
    echo "Game/$name has no floor: add it to tools/check_floors.sh and the README" >&2
    status=1 ;;
  esac
done

# file:line:#include "folder/name" for every quoted include below Game/.
grep -rnE --include='*.h' --include='*.cpp' --include='*.inc' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' Game |
  awk -v table="$table" '
    BEGIN {
      n = split(table, pairs, " ")
      for (i = 1; i <= n; ++i) { split(pairs[i], kv, "="); floor[kv[1]] = kv[2] }
      bad = 0
    }
    {
      split($0, parts, ":")
      file = parts[1]; line = parts[2]
      split(file, path, "/")
      if (!(path[2] in floor)) next # Game/main.cpp stands above every floor
      if (!match($0, /"[^"]*"/)) next
      target = substr($0, RSTART + 1, RLENGTH - 2)
      split(target, to, "/")
      if (!(to[1] in floor) || index(target, "/") == 0) next # its own folder, or the system
      if (floor[to[1]] + 0 > floor[path[2]] + 0) {
        printf "%s:%s: includes %s from a higher floor (%s may not include %s)\n",
               file, line, target, path[2], to[1] > "/dev/stderr"
        bad = 1
      }
    }
    END { exit bad }' || status=1
exit $status
